// The browser page's figures (run by hand, never by ctest): the module's size,
// the time to the first result for a 12-megapixel JPEG, the conversion time
// of each mode in the browser against the program on one processor of the
// same machine, and the browser's memory while the page converts 20 photos.
//
// node bench/page_bench.mjs SITE_FOLDER TAVELIN_PROGRAM WORK_FOLDER
//
// Needs the test's npm packages (tests/web: npm ci) and, to make the 12 MP
// photo, vips (libvips-tools).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';
import { launchChromium, serveFolder } from '../tests/web/browser.mjs';

const [siteArg, programArg, workArg] = process.argv.slice(2);
if (!workArg) {
    console.error('usage: node bench/page_bench.mjs SITE_FOLDER TAVELIN_PROGRAM WORK_FOLDER');
    process.exit(2);
}
const site = path.resolve(siteArg);
const program = path.resolve(programArg);
const work = path.resolve(workArg);
const root = path.resolve(path.dirname(url.fileURLToPath(import.meta.url)), '..');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const gzip = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// --- the module's size ---
const build = path.dirname(site);
const wasm = path.join(build, 'tavelin.wasm');
const glue = path.join(build, 'tavelin.js');
console.log('Module size:');
console.log(`  tavelin.wasm ${kib(fs.statSync(wasm).size)}, gzip ${kib(gzip(wasm))}`);
console.log(`  tavelin.js   ${kib(fs.statSync(glue).size)}, gzip ${kib(gzip(glue))}`);
let pageBytes = 0, pageGzip = 0;
for (const name of fs.readdirSync(site)) {
    pageBytes += fs.statSync(path.join(site, name)).size;
    pageGzip += gzip(path.join(site, name));
}
console.log(`  the whole site (module inside the worker's script) ${kib(pageBytes)}, gzip ${kib(pageGzip)}`);

// --- pictures ---
const photo = path.join(work, 'photo12mp.jpg');
execFileSync('vips', ['resize', path.join(root, 'tests/fixtures/real/portrait.jpg'), `${photo}[Q=90]`, '7.8125', '--vscale', '5']);
const screens = ['astronaut', 'cat', 'coffee', 'gradient', 'stained_cells', 'terminal'].map((n) => path.join(root, 'bench/pictures', `${n}.bmp`));

const server = await serveFolder(site);
let browser = await launchChromium(work);
const modes = [['0', 'auto'], ['1', '3200'], ['2', 'shr'], ['3', '640'], ['4', 'cascade']];

async function freshPage() {
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html`, { waitUntil: 'load' });
    return page;
}
const batchDone = (page) => page.waitForFunction(() => document.body.dataset.batch === 'done', { timeout: 600000, polling: 20 });

try {
    // --- time to the first result ---
    {
        const page = await freshPage();
        const started = Date.now();
        await (await page.$('#files')).uploadFile(photo);
        await batchDone(page);
        const elapsed = Date.now() - started;
        const [decode, convert] = await page.$eval('li.entry', (e) => [e.dataset.decodeMs, e.dataset.convertMs]);
        console.log(`\nFirst result for a 12 MP JPEG (4000 x 3000, --mode=auto), the module not yet made: ${elapsed} ms`);
        console.log(`  of which the browser's decoding ${Math.round(decode)} ms, fitting and converting ${Math.round(convert)} ms`);
        await page.close();
    }

    // --- each mode, browser against the program on one processor ---
    console.log(`\nConversion of ${screens.length} pictures of 320 x 200 (bench/pictures), best of 3, ms:`);
    console.log('  mode       browser   program   ratio');
    const page = await freshPage();
    await (await page.$('#files')).uploadFile(...screens);
    await batchDone(page);
    const best = new Map();
    for (let round = 0; round < 3; ++round) {
        for (const [value, name] of modes) {
            await page.select('#mode', value);
            await batchDone(page);
            const ms = await page.$$eval('li.entry', (es) => es.reduce((sum, e) => sum + Number(e.dataset.convertMs), 0));
            best.set(name, Math.min(best.get(name) ?? Infinity, ms));
        }
    }
    await page.close();
    const folder = path.join(work, 'program');
    fs.mkdirSync(folder);
    for (const [, name] of modes) {
        let programBest = Infinity;
        for (let round = 0; round < 3; ++round) {
            const started = process.hrtime.bigint();
            for (const picture of screens)
                execFileSync('taskset', ['-c', '0', program, picture, `--mode=${name}`, '--size=320x200', `--output-dir=${folder}`], { stdio: 'ignore' });
            programBest = Math.min(programBest, Number(process.hrtime.bigint() - started) / 1e6);
        }
        const browserMs = best.get(name);
        console.log(`  ${name.padEnd(9)} ${browserMs.toFixed(0).padStart(8)} ${programBest.toFixed(0).padStart(9)} ${(browserMs / programBest).toFixed(2).padStart(7)}`);
    }
    console.log('  (browser: fitting and converting in the worker; program: the whole run of one process a picture,');
    console.log('   reading and writing included, on one processor)');

    // --- memory for a batch of 20 photos ---
    const batch = [];
    for (let i = 1; i <= 20; ++i) {
        const copy = path.join(work, `photo${String(i).padStart(2, '0')}.jpg`);
        fs.copyFileSync(photo, copy);
        batch.push(copy);
    }
    // The memory of the browser and every process under it (renderers, the GPU and utility
    // processes): their proportional set sizes, so that pages they share count once.
    const rss = (top) => {
        const children = new Map();
        for (const line of execFileSync('ps', ['-e', '-o', 'pid=,ppid=']).toString().trim().split('\n')) {
            const [pid, ppid] = line.trim().split(/\s+/);
            if (!children.has(ppid)) children.set(ppid, []);
            children.get(ppid).push(pid);
        }
        let total = 0;
        const pending = [String(top)];
        while (pending.length) {
            const pid = pending.pop();
            pending.push(...(children.get(pid) || []));
            try {
                const m = /Pss:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
                if (m) total += Number(m[1]) * 1024;
            } catch { /* gone */ }
        }
        return total;
    };
    // A browser of its own, so that the pages before leave nothing in it.
    await browser.close();
    browser = await launchChromium(work);
    const top = browser.process().pid;
    const memoryPage = await freshPage();
    const idle = rss(top);
    let peak = idle;
    const sampler = setInterval(() => { peak = Math.max(peak, rss(top)); }, 100);
    const started = Date.now();
    await (await memoryPage.$('#files')).uploadFile(...batch);
    await batchDone(memoryPage);
    clearInterval(sampler);
    const after = rss(top);
    const mib = (n) => `${(n / 1048576).toFixed(0)} MiB`;
    console.log(`\nA batch of 20 photos of 12 MP (--mode=auto): ${((Date.now() - started) / 1000).toFixed(1)} s`);
    console.log(`  the browser's processes: ${mib(idle)} with the page loaded, ${mib(peak)} at most while converting, ${mib(after)} after`);
    console.log(`  the page's share: ${mib(peak - idle)} at most, ${mib(after - idle)} after`);
} finally {
    await browser.close();
    server.close();
}
