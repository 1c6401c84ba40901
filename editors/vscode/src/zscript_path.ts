// Where the zscript program is: the zscript.path setting, else the first on PATH.
import * as fs from 'fs';
import * as path from 'path';
import * as vscode from 'vscode';

function isProgram(file: string): boolean {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

export function findZscript(): string | undefined {
  const configured = vscode.workspace.getConfiguration('zscript').get<string>('path', '').trim();
  if (configured) return isProgram(configured) ? configured : undefined;
  const name = process.platform === 'win32' ? 'zscript.exe' : 'zscript';
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    if (dir && isProgram(path.join(dir, name))) return path.join(dir, name);
  }
  return undefined;
}
