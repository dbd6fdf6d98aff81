// The page's worker: decodes a picture as the browser shows it, converts it
// with the library's C API (the conversion the program makes) and draws the
// files as the machine shows them, one request at a time, so that the page
// never waits on a conversion. The module's glue
// (createTavelin) and the module itself (tavelinModuleBase64) come before
// this file in the worker's source (web/make_site.mjs).
'use strict';

// The largest picture the library takes (read/reader_limits.h): checked
// here too, before the browser is asked for the pixels of a huge one.
const largestSide = 16384;
const largestPixels = 64 * 1024 * 1024;

let tavelin = null;  // the module, once made
const views = new Map();  // id -> the module's view of that picture's files

async function loadModule() {
    if (!tavelin) {
        const binary = Uint8Array.from(atob(tavelinModuleBase64), (c) => c.charCodeAt(0));
        tavelin = await createTavelin({ wasmBinary: binary });
    }
    return tavelin;
}

// The source as the page shows it beside the result: at most this many
// pixels a side, so that a batch of large photos keeps only small copies.
const thumbnailSide = 480;

// The pixels as the browser shows the picture: EXIF orientation applied,
// colours in sRGB, alpha not premultiplied; with a thumbnail when asked.
async function decodePicture(file, withThumbnail = false) {
    let bitmap;
    try {
        bitmap = await createImageBitmap(file, {
            imageOrientation: 'from-image',
            premultiplyAlpha: 'none',
            colorSpaceConversion: 'default',
        });
    } catch (e) {
        return { error: 'it is not a picture this browser can read' };
    }
    const { width, height } = bitmap;
    if (width > largestSide || height > largestSide || width * height > largestPixels) {
        bitmap.close();
        return { error: `it has ${width} x ${height} pixels; at most ${largestSide} a side and ${largestPixels} in all can be converted` };
    }
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { willReadFrequently: true, colorSpace: 'srgb' });
    context.drawImage(bitmap, 0, 0);
    const scale = Math.min(1, thumbnailSide / Math.max(width, height));
    bitmap.close();
    // From the canvas, whose pixels are turned as the picture is shown: made
    // from the bitmap, the thumbnail came out of the pixels as stored, unturned.
    const thumbnail = withThumbnail ? await createImageBitmap(canvas, {
        resizeWidth: Math.max(1, Math.round(width * scale)), resizeHeight: Math.max(1, Math.round(height * scale)),
        resizeQuality: 'high',
    }) : null;
    const pixels = context.getImageData(0, 0, width, height, { colorSpace: 'srgb' }).data;
    // The canvas's own copy of the pixels goes now, not when it is collected.
    canvas.width = canvas.height = 0;
    return { width, height, pixels, thumbnail };
}

function cString(m, text) {
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    m.stringToUTF8(text, pointer, size);
    return pointer;
}

// The library's C API (include/tavelin/tavelin.h): its option keys and values.
const api = {
    ok: 0, outOfMemory: 2,
    option: { mode: 0, dither: 1, fit: 2, width: 3, height: 4, background: 5, format: 6 },
    // The page's conversions in the order of its list: auto, 3200, shr, 640, cascade.
    modes: [2, 3, 4, 5, 1], cascade: 1,
    // The page's dithers: fs, sierra, atkinson, ordered, none.
    dithers: [1, 2, 3, 4, 5],
    rgba: 1,
};

const outOfMemory = { ok: false, messages: ['There is not enough memory to convert this picture.'], files: [] };

// The options handle for the page's options; 0 when memory runs out.
function libraryOptions(m, name, base, options) {
    const handle = m._tavelin_options_create();
    if (!handle) return 0;
    const mode = api.modes[options.mode];
    const settings = [[api.option.mode, mode], [api.option.fit, options.fit], [api.option.width, options.width],
        [api.option.height, options.height], [api.option.background, options.background], [api.option.format, options.format]];
    if (mode !== api.cascade) settings.push([api.option.dither, api.dithers[options.dither]]);
    let set = true;
    for (const [key, value] of settings) set = m._tavelin_options_set(handle, key, value) === api.ok && set;
    const texts = [name, base].map((text) => cString(m, text));
    set = set && texts.every(Boolean) && m._tavelin_options_set_input_name(handle, texts[0]) === api.ok &&
        m._tavelin_options_set_name_base(handle, texts[1]) === api.ok;
    texts.forEach((p) => m._free(p));
    if (!set) {
        m._tavelin_options_destroy(handle);
        return 0;
    }
    return handle;
}

// One conversion by the library: { ok, messages, files: [{ name, bytes }] }.
function convertPixels(m, picture, name, base, options) {
    const handle = libraryOptions(m, name, base, options);
    const pixels = m._malloc(picture.pixels.length);
    const cells = m._malloc(8);  // the result handle, then a size
    if (!handle || !pixels || !cells) {
        m._tavelin_options_destroy(handle);
        m._free(pixels);
        m._free(cells);
        return outOfMemory;
    }
    m.HEAPU8.set(picture.pixels, pixels);
    picture.pixels = null;
    m.HEAPU32[cells >> 2] = 0;
    const error = m._tavelin_convert_pixels(handle, pixels, picture.width, picture.height, 0, api.rgba, cells);
    m._free(pixels);
    m._tavelin_options_destroy(handle);
    const result = m.HEAPU32[cells >> 2];
    const messages = [];
    const files = [];
    if (result) {
        for (let i = 0; i < m._tavelin_result_message_count(result); ++i)
            messages.push(...m.UTF8ToString(m._tavelin_result_message_text(result, i)).split('\n').filter(Boolean));
        for (let i = 0; i < m._tavelin_result_file_count(result); ++i) {
            const start = m._tavelin_result_file_bytes(result, i, cells + 4);
            const size = m.HEAPU32[(cells + 4) >> 2];
            files.push({ name: base + m.UTF8ToString(m._tavelin_result_file_suffix(result, i)), bytes: m.HEAPU8.slice(start, start + size) });
        }
        m._tavelin_result_destroy(result);
    } else {
        messages.push(m.UTF8ToString(m._tavelin_error_text(error)));
    }
    m._free(cells);
    return { ok: error === api.ok, messages, files };
}

// A view of the files, kept for drawing at other zooms; the captions of its pictures.
function makeView(m, id, files) {
    forget(id);
    const view = m._page_view_create();
    if (!view) return [];
    for (const file of files) {
        const bytes = m._malloc(file.bytes.length);
        const name = cString(m, file.name);
        m.HEAPU8.set(file.bytes, bytes);
        m._page_view_add_file(view, name, bytes, file.bytes.length);
        m._free(bytes);
        m._free(name);
    }
    views.set(id, view);
    const captions = [];
    for (let i = 0; i < m._page_view_picture_count(view); ++i) captions.push(m.UTF8ToString(m._page_view_caption(view, i)));
    return captions;
}

// Picture number `picture` of a view as RGBA, enlarged `scale` times in the display's shape.
function draw(m, id, picture, scale) {
    const view = views.get(id);
    if (!view || !m._page_view_draw(view, picture, scale)) return null;
    const width = m._page_view_width(view);
    const height = m._page_view_height(view);
    const pixels = m._page_view_pixels(view);
    const rgba = new Uint8ClampedArray(m.HEAPU8.subarray(pixels, pixels + width * height * 4));
    return { picture, scale, width, height, rgba };
}

function forget(id) {
    const view = views.get(id);
    if (view) tavelin._page_view_destroy(view);
    views.delete(id);
}

async function convertRequest(request) {
    const m = await loadModule();
    const started = performance.now();
    const picture = await decodePicture(request.file, true);
    const decoded = performance.now();
    if (picture.error) return { type: 'converted', id: request.id, generation: request.generation, error: picture.error };
    const { thumbnail } = picture;
    const result = convertPixels(m, picture, request.name, request.base, request.options);
    const converted = performance.now();
    const captions = result.ok ? makeView(m, request.id, result.files) : [];
    const drawn = captions.length ? draw(m, request.id, 0, request.scale) : null;
    return {
        type: 'converted', id: request.id, generation: request.generation, ...result, captions, drawn, thumbnail,
        sourceWidth: picture.width, sourceHeight: picture.height,
        decodeMs: decoded - started, convertMs: converted - decoded,
    };
}

const handlers = {
    convert: convertRequest,
    async draw(request) {
        const m = await loadModule();
        return { type: 'drawn', id: request.id, drawn: draw(m, request.id, request.picture, request.scale) };
    },
    async forget(request) {
        if (tavelin) forget(request.id);
        return null;
    },
    // The machine's files of a batch on a new disk image.
    async disk(request) {
        const m = await loadModule();
        const disk = m._page_disk_create();
        if (!disk) return { type: 'disk', id: request.id, error: 'There is not enough memory for the disk image.' };
        let added = true;
        for (const file of request.files) {
            const base = cString(m, file.base);
            const kind = cString(m, file.kind);
            const bytes = m._malloc(file.bytes.length);
            if (base && kind && bytes) {
                m.HEAPU8.set(file.bytes, bytes);
                added = m._page_disk_add(disk, base, kind, file.type, file.aux, bytes, file.bytes.length) === 1 && added;
            } else {
                added = false;
            }
            m._free(base);
            m._free(kind);
            m._free(bytes);
        }
        const name = cString(m, request.name);
        const w = request.when;
        const made = added && m._page_disk_make(disk, name, w.year, w.month, w.day, w.hour, w.minute) === 1;
        m._free(name);
        const reply = { type: 'disk', id: request.id };
        if (made) reply.bytes = m.HEAPU8.slice(m._page_disk_bytes(disk), m._page_disk_bytes(disk) + m._page_disk_size(disk));
        else reply.error = added ? m.UTF8ToString(m._page_disk_message(disk)).trim() : 'There is not enough memory for the disk image.';
        m._page_disk_destroy(disk);
        return reply;
    },
    async pixels(request) {
        // The pixels the page hands to the module, for a test to compare.
        const picture = await decodePicture(request.file);
        return { type: 'pixels', id: request.id, ...picture };
    },
};

// Requests are answered in the order they come, one at a time.
let queue = Promise.resolve();
self.onmessage = (event) => {
    const request = event.data;
    queue = queue.then(async () => {
        let reply;
        try {
            reply = await handlers[request.type](request);
        } catch (e) {
            reply = { type: 'failed', id: request.id, generation: request.generation, error: String(e && e.message || e) };
        }
        if (reply) {
            const transfer = [];
            if (reply.files) for (const f of reply.files) transfer.push(f.bytes.buffer);
            if (reply.drawn) transfer.push(reply.drawn.rgba.buffer);
            if (reply.pixels) transfer.push(reply.pixels.buffer);
            if (reply.thumbnail) transfer.push(reply.thumbnail);
            if (reply.bytes) transfer.push(reply.bytes.buffer);
            self.postMessage(reply, transfer);
        }
    });
};
