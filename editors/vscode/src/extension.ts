// The extension: the language client on `zscript lsp`, the debug type `zscript` on
// `zscript dap`, and the LED row of the running script.
import * as vscode from 'vscode';
import { LanguageClient } from 'vscode-languageclient/node';
import { LedPanel } from './led_panel';
import { findZscript } from './zscript_path';

let client: LanguageClient | undefined;

const missing = 'zscript was not found: put it on PATH or set zscript.path in the settings.';

export async function activate(context: vscode.ExtensionContext): Promise<void> {
  const leds = new LedPanel(context);
  context.subscriptions.push(
    vscode.commands.registerCommand('zscript.showLeds', () => leds.reveal()),
    vscode.debug.registerDebugAdapterDescriptorFactory('zscript', {
      createDebugAdapterDescriptor() {
        const program = findZscript();
        if (!program) throw new Error(missing);
        return new vscode.DebugAdapterExecutable(program, ['dap']);
      },
    }),
    // F5 without a launch.json debugs the script in the editor, stopped on its first line.
    vscode.debug.registerDebugConfigurationProvider('zscript', {
      resolveDebugConfiguration(_folder, config) {
        if (config.type || config.request || config.name) return config;
        if (vscode.window.activeTextEditor?.document.languageId !== 'zscript') return config;
        return { type: 'zscript', request: 'launch', name: 'Run the script', script: '${file}', stopOnEntry: true };
      },
    }),
    vscode.debug.onDidReceiveDebugSessionCustomEvent((e) => {
      if (e.session.type === 'zscript' && e.event === 'zscriptFrame') leds.show(e.body.colours);
    }),
  );
  const program = findZscript();
  if (!program) {
    vscode.window.showErrorMessage(missing);
    return;
  }
  client = new LanguageClient(
    'zscript',
    'zscript',
    { command: program, args: ['lsp'] },
    { documentSelector: [{ language: 'zscript' }] },
  );
  await client.start();
}

export function deactivate(): Promise<void> | undefined {
  return client?.stop();
}
