// The browser page in the installed chromium, driven by puppeteer-core: the
// built site served from 127.0.0.1, pictures put in its file input, and the
// files it offers compared byte for byte with the program's for the same
// options.
//
// node page_test.mjs SITE_FOLDER TAVELIN_PROGRAM WORK_FOLDER
//
// WORK_FOLDER receives the pictures, the downloads, the program's files and
// page.png, a screenshot of the page. Exit status 0 when every check held.
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';
import zlib from 'node:zlib';
import { launchChromium, serveFolder } from './browser.mjs';

const [siteArg, programArg, workArg] = process.argv.slice(2);
if (!workArg) {
    console.error('usage: node page_test.mjs SITE_FOLDER TAVELIN_PROGRAM WORK_FOLDER');
    process.exit(2);
}
const site = path.resolve(siteArg);
const program = path.resolve(programArg);
const work = path.resolve(workArg);
const here = path.dirname(url.fileURLToPath(import.meta.url));

fs.rmSync(work, { recursive: true, force: true });
const pictures = path.join(work, 'pictures');
execFileSync('python3', [path.join(here, 'make_pictures.py'), pictures]);
const inputs = ['portrait.jpg', 'garden.png', 'drawing.gif', 'notes.txt', 'wide.png'].map((n) => path.join(pictures, n));
const converted = ['garden.png', 'portrait.jpg', 'drawing.gif'];

const server = await serveFolder(site);
const address = `${server.url}index.html`;
const asked = server.asked;

// --- the program's files for the same pictures and options ---

// The program reads a JPEG at the smallest scale that keeps two picture pixels
// for every screen pixel, where the browser decodes it whole: the program is
// given a PNG of the pixels the page converts instead (made once the page is up).
const programInput = new Map(converted.map((name) => [name, path.join(pictures, name)]));

function programFiles(folder, options) {
    fs.mkdirSync(folder, { recursive: true });
    const files = new Map();
    const given = [];
    for (const [name, source] of programInput) {
        const input = path.join(folder, path.basename(source));
        fs.copyFileSync(source, input);
        given.push(path.basename(source));
        execFileSync(program, [path.basename(source), ...options], { cwd: folder, stdio: 'pipe' });
    }
    for (const name of fs.readdirSync(folder))
        if (!given.includes(name)) files.set(name, fs.readFileSync(path.join(folder, name)));
    return files;
}

// A PNG of RGBA pixels (colour type 6, 8 bits, no filter).
function encodePng(width, height, rgba) {
    const table = Array.from({ length: 256 }, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const b of bytes) c = table[(c ^ b) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (kind, data) => {
        const body = Buffer.concat([Buffer.from(kind, 'latin1'), data]);
        const out = Buffer.alloc(body.length + 8);
        out.writeUInt32BE(data.length, 0);
        body.copy(out, 4);
        out.writeUInt32BE(crc(body), body.length + 4);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 6, 0, 0, 0], 8);
    const rows = Buffer.alloc((width * 4 + 1) * height);
    for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// --- the browser ---

const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
const browser = await launchChromium(work);
let failures = 0;

async function check(what, body) {
    const started = Date.now();
    try {
        await body();
        console.log(`ok    ${what} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
        failures += 1;
        console.log(`FAIL  ${what}\n      ${String(e.stack || e).split('\n').join('\n      ')}`);
    }
}

try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    page.on('console', (m) => m.type() === 'error' && console.log(`page console: ${m.text()}`));
    await page.goto(address, { waitUntil: 'load' });
    const askedAtLoad = asked.length;
    const requestsAfterLoad = [];
    page.on('request', (r) => { if (!/^(blob|data):/.test(r.url())) requestsAfterLoad.push(r.url()); });

    const batchDone = () => page.waitForFunction(() => document.body.dataset.batch === 'done', { timeout: 120000 });
    const card = (name) => `li.entry[data-name="${name}"]`;

    // Every link of a picture's card clicked, its download read back.
    async function downloadedFiles(name) {
        const links = await page.$$eval(`${card(name)} .downloads a`, (as) => as.map((a) => a.getAttribute('download')));
        const files = new Map();
        for (const [i, file] of links.entries()) {
            const target = path.join(downloads, file);
            fs.rmSync(target, { force: true });
            await page.click(`${card(name)} .downloads li:nth-child(${i + 1}) a`);
            files.set(file, await waitForFile(target));
        }
        return files;
    }

    async function waitForFile(target) {
        for (let waited = 0; waited < 20000; waited += 50) {
            if (fs.existsSync(target)) return fs.readFileSync(target);
            await new Promise((r) => setTimeout(r, 50));
        }
        throw new Error(`no download of ${path.basename(target)}`);
    }

    function sameFiles(actual, expected, what) {
        assert.deepEqual([...actual.keys()].sort(), [...expected.keys()].sort(), `${what}: the names of the files`);
        for (const [name, bytes] of expected) {
            const got = actual.get(name);
            const at = got.findIndex((b, i) => b !== bytes[i]);
            assert.ok(got.length === bytes.length && at === -1,
                `${what}: ${name} differs from the program's (${got.length} bytes against ${bytes.length}, first difference at byte ${at})`);
        }
    }

    async function compareWithProgram(round, options) {
        const expected = programFiles(path.join(work, `program-${round}`), options);
        for (const name of converted) {
            const base = name.replace(/\.[^.]*$/, '');
            const mine = new Map([...expected].filter(([file]) => file.startsWith(`${base}.`)));
            sameFiles(await downloadedFiles(name), mine, `${name}, ${options.join(' ')}`);
        }
        return expected;
    }

    const previewOf = (name) => page.$eval(`${card(name)} canvas.result`, (c) => c.toDataURL());

    await check('the pictures convert with the default options; a non-picture and a picture too wide fail in words', async () => {
        const input = await page.$('#files');
        await input.uploadFile(...inputs);
        await batchDone();
        for (const name of converted)
            assert.equal(await page.$eval(card(name), (e) => e.dataset.state), 'done', `${name} converted`);
        const error = await page.$eval(`${card('notes.txt')} .entry-status`, (e) => e.textContent);
        assert.match(error, /^notes\.txt cannot be converted: it is not a picture/);
        const tooWide = await page.$eval(`${card('wide.png')} .entry-status`, (e) => e.textContent);
        assert.match(tooWide, /^wide\.png cannot be converted: it has 16385 x 2 pixels; at most 16384 a side/);
        assert.equal(await page.$eval('#status', (e) => e.textContent), '3 of 5 converted, 2 failed.');
    });

    // The pixels the page hands to the module for a picture file.
    async function pagePixels(name) {
        const bytes = fs.readFileSync(path.join(pictures, name)).toString('base64');
        const result = await page.evaluate(async (base64, name) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const result = await self.tavelinPage.pixelsOf(new File([bytes], name));
            let text = '';
            for (let i = 0; i < result.pixels.length; i += 0x8000)
                text += String.fromCharCode(...result.pixels.subarray(i, i + 0x8000));
            return { width: result.width, height: result.height, data: btoa(text) };
        }, bytes, name);
        return { width: result.width, height: result.height, data: Buffer.from(result.data, 'base64') };
    }

    await check('the pixels the page hands over for a PNG are the PNG\'s', async () => {
        const pixels = await pagePixels('garden.png');
        assert.equal(`${pixels.width}x${pixels.height}`, '400x300');
        assert.ok(pixels.data.equals(fs.readFileSync(path.join(pictures, 'garden.rgba'))), 'the RGBA pixels equal the PNG\'s');
    });

    await check('a JPEG is turned as its EXIF orientation says', async () => {
        const turned = await pagePixels('portrait.jpg');
        const upright = await pagePixels('upright.jpg');
        assert.equal(`${turned.width}x${turned.height}`, `${upright.height}x${upright.width}`);
        // Orientation 6: the stored picture turned a quarter clockwise.
        const at = (p, x, y) => p.data.readUInt32BE((y * p.width + x) * 4);
        for (let y = 0; y < turned.height; ++y)
            for (let x = 0; x < turned.width; ++x)
                if (at(turned, x, y) !== at(upright, y, upright.height - 1 - x))
                    assert.fail(`pixel ${x},${y} is not the upright picture's ${y},${upright.height - 1 - x}`);
        const png = path.join(work, 'portrait-as-the-page-decodes-it', 'portrait.png');
        fs.mkdirSync(path.dirname(png));
        fs.writeFileSync(png, encodePng(turned.width, turned.height, turned.data));
        programInput.set('portrait.jpg', png);
    });

    await check('the files are the program\'s for the same pictures (default options)', async () => {
        await compareWithProgram('cascade', ['--size=320x200']);
    });

    // The screenshot: the page as it converts with its default options.
    const screenshot = path.join(work, 'page.png');
    await page.evaluate(() => { document.activeElement.blur(); window.scrollTo(0, 0); });
    await page.screenshot({ path: screenshot });
    console.log(`screenshot of the page: ${screenshot}`);

    let before;
    await check('a change of mode converts again and the preview changes', async () => {
        before = await previewOf('garden.png');
        await page.select('#mode', '2');
        await page.select('#dither', '2');
        await page.select('#fit', '1');
        await page.$eval('#background', (e) => { e.value = '#336699'; e.dispatchEvent(new Event('change')); });
        await batchDone();
        assert.notEqual(await previewOf('garden.png'), before, 'the preview of garden.png changed');
    });

    let expected;
    const shrOptions = ['--mode=shr', '--dither=atkinson', '--fit=cover', '--background=336699', '--size=320x200'];
    await check('the files are the program\'s for the same pictures (shr, atkinson, cover, background)', async () => {
        expected = await compareWithProgram('shr', shrOptions);
    });

    await check('the result is drawn as the viewer draws it: tavelin-view --aspect --scale=3', async () => {
        await page.select('#zoom', '3');
        await page.waitForFunction((c) => document.querySelector(c).dataset.drawn === '0@3', {}, card('garden.png'));
        const viewed = path.join(work, 'garden-viewed.png');
        execFileSync(path.join(path.dirname(program), 'tavelin-view'),
            [path.join(work, 'program-shr', 'garden.SHR#C10000'), '--aspect', '--scale=3', `--output=${viewed}`], { stdio: 'pipe' });
        const same = await page.evaluate(async (selector, base64) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: 'none' });
            const shown = document.querySelector(selector);
            if (shown.width !== bitmap.width || shown.height !== bitmap.height)
                return `${shown.width}x${shown.height} against the viewer's ${bitmap.width}x${bitmap.height}`;
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            const expected = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
            const actual = shown.getContext('2d').getImageData(0, 0, shown.width, shown.height).data;
            const at = actual.findIndex((v, i) => v !== expected[i]);
            return at === -1 ? 'same' : `pixel ${at / 4} differs`;
        }, `${card('garden.png')} canvas.result`, fs.readFileSync(viewed).toString('base64'));
        assert.equal(same, 'same');
    });

    await check('the ZIP of the batch holds every file, as the program wrote them', async () => {
        const target = path.join(downloads, 'tavelin-pictures.zip');
        await page.click('#zip');
        await waitForFile(target);
        const listing = execFileSync('python3', ['-c', `
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
print(json.dumps({i.filename: z.read(i).hex() for i in z.infolist()}))`, target]).toString();
        const members = new Map(Object.entries(JSON.parse(listing)).map(([n, hex]) => [n, Buffer.from(hex, 'hex')]));
        sameFiles(members, expected, 'the ZIP');
    });

    await check('the disk image of the batch holds the files as the program\'s --disk puts them there', async () => {
        const target = path.join(downloads, 'tavelin-pictures.po');
        await page.click('#disk');
        const image = await waitForFile(target);
        assert.equal(image.length, 280 * 512, 'the smallest disk that holds them, 140K');
        const folder = path.join(work, 'program-disk');
        fs.mkdirSync(folder);
        const names = [];
        for (const source of programInput.values()) {
            fs.copyFileSync(source, path.join(folder, path.basename(source)));
            names.push(path.basename(source));
        }
        execFileSync(program, ['--disk=tavelin-pictures.po', ...shrOptions, '--', ...names], { cwd: folder, stdio: 'pipe' });
        const view = (image, png) => {
            execFileSync(path.join(path.dirname(program), 'tavelin-view'), [image, '--sheet', `--output=${png}`], { stdio: 'pipe' });
            return fs.readFileSync(png);
        };
        assert.ok(view(target, path.join(work, 'page-disk.png')).equals(view(path.join(folder, 'tavelin-pictures.po'), path.join(work, 'program-disk.png'))),
            'tavelin-view shows the same pictures under the same names on both images');
    });

    // The other conversions and file formats, each against the program.
    const rounds = [
        { mode: '1', format: '2', options: ['--mode=3200', '--dither=atkinson', '--format=apf'] },
        { mode: '4', format: '1', options: ['--mode=cascade', '--format=packed'] },
    ];
    for (const round of rounds) {
        await check(`the files are the program's for the same pictures (${round.options.join(' ')})`, async () => {
            await page.select('#mode', round.mode);
            await page.select('#format', round.format);
            await batchDone();
            await compareWithProgram(round.options.join(''), [...round.options, '--fit=cover', '--background=336699', '--size=320x200']);
        });
    }

    await check('a conversion that writes several pictures offers them in a list, the machine\'s first', async () => {
        const chooser = await page.$eval(`${card('garden.png')} .chooser`, (e) =>
            ({ shown: !e.hidden && e.offsetParent !== null, captions: [...e.querySelectorAll('option')].map((o) => o.textContent) }));
        assert.ok(chooser.shown, 'the list is shown');
        assert.ok(chooser.captions.length > 1 && chooser.captions.at(-1) === 'garden.dib' && !chooser.captions[0].endsWith('.dib'),
            `the pictures listed: ${chooser.captions.join(', ')}`);
        await page.select(`${card('garden.png')} .chooser select`, '1');
        await page.waitForFunction((c) => document.querySelector(c).dataset.drawn.startsWith('1@'), {}, card('garden.png'));
    });

    await check('keyboard alone reaches every control, and every control has a label', async () => {
        const unlabelled = await page.$$eval('input, select, button', (controls) =>
            controls.filter((c) => !(c.labels && c.labels.length) && !c.textContent.trim()).map((c) => c.id || c.outerHTML));
        assert.deepEqual(unlabelled, []);
        const reached = new Set();
        await page.focus('body');
        for (let i = 0; i < 40; ++i) {
            await page.keyboard.press('Tab');
            reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
        }
        for (const id of ['files', 'mode', 'dither', 'size', 'fit', 'background', 'format', 'zoom', 'zip', 'disk-kind', 'disk']) {
            const disabled = await page.$eval(`#${id}`, (e) => e.disabled);
            assert.ok(disabled || reached.has(id), `Tab reaches #${id}`);
        }
    });

    await check('nothing was asked of the network after the page loaded', async () => {
        assert.deepEqual(requestsAfterLoad, []);
        assert.equal(asked.length, askedAtLoad, `the server was asked ${asked.slice(askedAtLoad).join(', ')}`);
    });

    await check('the page works from file:// too', async () => {
        const local = await browser.newPage();
        await local.goto(url.pathToFileURL(path.join(site, 'index.html')).href, { waitUntil: 'load' });
        await (await local.$('#files')).uploadFile(path.join(pictures, 'garden.png'));
        await local.waitForFunction(() => document.body.dataset.batch === 'done', { timeout: 60000 });
        assert.equal(await local.$eval(card('garden.png'), (e) => e.dataset.state), 'done');
        await local.close();
    });
} finally {
    await browser.close();
    server.close();
}
console.log(failures ? `${failures} check(s) failed` : 'every check held');
process.exit(failures ? 1 : 0);
