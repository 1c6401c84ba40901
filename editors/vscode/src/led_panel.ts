// The panel that draws the LED row: the page of media/leds.html, fed with the colours of each
// frame the debug adapter reports.
import * as fs from 'fs';
import * as vscode from 'vscode';

export class LedPanel {
  private panel: vscode.WebviewPanel | undefined;
  private last: string[] | undefined;

  constructor(private readonly context: vscode.ExtensionContext) {}

  reveal(): void {
    if (this.panel) {
      this.panel.reveal(vscode.ViewColumn.Beside, true);
      return;
    }
    const media = vscode.Uri.joinPath(this.context.extensionUri, 'media');
    this.panel = vscode.window.createWebviewPanel(
      'zscriptLeds',
      'LED row',
      { viewColumn: vscode.ViewColumn.Beside, preserveFocus: true },
      { enableScripts: true, localResourceRoots: [media] },
    );
    const webview = this.panel.webview;
    const script = webview.asWebviewUri(vscode.Uri.joinPath(media, 'leds.js'));
    const csp =
      `<meta http-equiv="Content-Security-Policy" content="default-src 'none'; ` +
      `style-src ${webview.cspSource} 'unsafe-inline'; script-src ${webview.cspSource};">`;
    const page = fs.readFileSync(vscode.Uri.joinPath(media, 'leds.html').fsPath, 'utf8');
    webview.html = page.replace('<head>', `<head>${csp}`).replace('src="leds.js"', `src="${script}"`);
    this.panel.onDidDispose(() => (this.panel = undefined));
    webview.onDidReceiveMessage((message) => {
      if (message?.type === 'ready' && this.last) this.show(this.last);
    });
  }

  // Colours are RRGGBB, LED 0 first.
  show(colours: string[]): void {
    this.last = colours;
    if (!this.panel) this.reveal();
    this.panel?.webview.postMessage({ type: 'frame', colours });
  }
}
