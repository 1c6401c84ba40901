// Starts `zscript lsp` under the language client's own protocol connection.
const cp = require('node:child_process');
const rpc = require('vscode-jsonrpc/node');
const proto = require('vscode-languageserver-protocol/node');
const { after } = require('node:test');

// A suite that fails half-way leaves no server behind to keep node running.
const children = [];
after(() => children.forEach((c) => c.exitCode === null && c.kill()));

async function startServer() {
  const child = cp.spawn(process.env.ZSCRIPT, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
  children.push(child);
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = proto.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  const diagnostics = new Map();
  const waiting = [];
  connection.onNotification(proto.PublishDiagnosticsNotification.type, (params) => {
    diagnostics.set(params.uri, params);
    for (const w of waiting.splice(0)) w();
  });
  connection.listen();
  const init = await connection.sendRequest(proto.InitializeRequest.type, {
    processId: process.pid,
    rootUri: null,
    capabilities: {},
  });
  connection.sendNotification(proto.InitializedNotification.type, {});
  return {
    child,
    connection,
    init,
    stderr: () => stderr,
    exited,
    // The diagnostics of uri once their version is at least version.
    async diagnosticsOf(uri, version) {
      while (!(diagnostics.has(uri) && diagnostics.get(uri).version >= version))
        await new Promise((resolve) => waiting.push(resolve));
      return diagnostics.get(uri);
    },
    open(uri, text, version = 1) {
      connection.sendNotification(proto.DidOpenTextDocumentNotification.type, {
        textDocument: { uri, languageId: 'zscript', version, text },
      });
    },
    async stop() {
      await connection.sendRequest(proto.ShutdownRequest.type);
      connection.sendNotification(proto.ExitNotification.type);
      const code = await exited;
      connection.dispose();
      return code;
    },
  };
}

module.exports = { startServer, proto };
