// What the page's test and benchmark share: a static server of a folder on
// 127.0.0.1 that records what it is asked, and the installed chromium,
// headless, with a fresh profile, driven by puppeteer-core.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };

// Serves folder; `asked` lists every path asked, in order.
export async function serveFolder(folder) {
    const root = path.resolve(folder);
    const asked = [];
    const server = http.createServer((request, response) => {
        asked.push(request.url);
        const file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(response);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { url: `http://127.0.0.1:${server.address().port}/`, asked, close: () => server.close() };
}

// Chromium (CHROMIUM, else /usr/bin/chromium) with a profile in a new folder
// of work; without a sandbox only when running as root, where it has none.
export function launchChromium(work, viewport = { width: 1280, height: 1100 }) {
    const profile = fs.mkdtempSync(path.join(work, 'profile-'));
    const flags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: flags, headless: true,
        defaultViewport: viewport });
}
