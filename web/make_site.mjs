// Gathers the page in one folder: its files as they are, and the worker's
// source (the module's glue, the module itself and worker.js) as one string
// in worker-source.js. A page opened from file:// may neither fetch a file
// nor start a worker from one, but it may run a classic script and start a
// worker from a string; the same folder then works on any static server.
//
// node make_site.mjs GLUE.js MODULE.wasm SOURCE_FOLDER SITE_FOLDER
import fs from 'node:fs';
import path from 'node:path';

const [glue, wasm, source, site] = process.argv.slice(2);
fs.mkdirSync(site, { recursive: true });
for (const name of fs.readdirSync(source)) {
    if (name === 'worker.js') continue;
    fs.copyFileSync(path.join(source, name), path.join(site, name));
}
const worker = [
    fs.readFileSync(glue, 'utf8'),
    `const tavelinModuleBase64 = '${fs.readFileSync(wasm).toString('base64')}';`,
    fs.readFileSync(path.join(source, 'worker.js'), 'utf8'),
].join('\n');
fs.writeFileSync(path.join(site, 'worker-source.js'),
    `// Made by web/make_site.mjs: the worker's source, started from a string.\n` +
    `self.tavelinWorkerSource = ${JSON.stringify(worker)};\n`);
