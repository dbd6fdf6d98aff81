// The page: pictures in (drop area or file picker), options, one worker that
// converts them one at a time, and for each picture its source beside the
// result as the machine shows it, its messages and its files.
//
// A change of option converts every picture again: requests carry the
// generation of the options they were made with, and answers of an older
// generation are dropped.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);
    const form = $('options');
    const results = $('results');
    const progress = $('progress');
    const status = $('status');
    const zipButton = $('zip');
    const diskButton = $('disk');

    const worker = new Worker(URL.createObjectURL(new Blob([self.tavelinWorkerSource], { type: 'text/javascript' })));

    let nextId = 1;
    let generation = 0;
    const entries = [];      // in the order the pictures came
    let waiting = [];        // entries still to convert in this generation
    let busy = null;         // the entry the worker is converting

    // The options as the module takes them.
    function readOptions() {
        const [width, height] = form.size.value.split('x').map(Number);
        return {
            mode: Number(form.mode.value),
            dither: Number(form.dither.value),
            width, height,
            fit: Number(form.fit.value),
            background: parseInt(form.background.value.slice(1), 16),
            format: Number(form.format.value),
        };
    }
    const zoom = () => Number(form.zoom.value);

    // The name without its last extension, as the program names its outputs.
    function baseName(name) {
        const dot = name.lastIndexOf('.');
        return dot > 0 ? name.slice(0, dot) : name;
    }

    function element(tag, attributes = {}, ...children) {
        const e = document.createElement(tag);
        for (const [k, v] of Object.entries(attributes)) {
            if (k === 'class') e.className = v;
            else if (k === 'text') e.textContent = v;
            else e.setAttribute(k, v);
        }
        for (const c of children) e.append(c);
        return e;
    }

    // --- pictures in ---

    function addFiles(files) {
        for (const file of files) {
            const entry = { id: nextId++, file, name: file.name, base: baseName(file.name), state: 'waiting', urls: [] };
            // Two pictures whose files would have the same names: the later one is left out.
            const twin = entries.find((e) => e.base === entry.base && !e.twin);
            entries.push(entry);
            makeCard(entry);
            if (twin) {
                entry.twin = true;
                entry.state = 'failed';
                showFailure(entry, `${entry.name} would write the same files as ${twin.name}; it is not converted.`);
            } else {
                waiting.push(entry);
            }
        }
        pump();
        showProgress();
    }

    $('files').addEventListener('change', (event) => {
        addFiles([...event.target.files]);
        event.target.value = '';
    });
    const drop = $('drop-area');
    drop.addEventListener('dragover', (event) => {
        event.preventDefault();
        drop.classList.add('dragging');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('dragging'));
    drop.addEventListener('drop', (event) => {
        event.preventDefault();
        drop.classList.remove('dragging');
        addFiles([...event.dataTransfer.files]);
    });

    // --- the worker ---

    function pump() {
        if (busy || !waiting.length) return;
        busy = waiting.shift();
        busy.state = 'converting';
        busy.card.status.textContent = 'Converting…';
        worker.postMessage({ type: 'convert', id: busy.id, generation, file: busy.file, name: busy.name, base: busy.base,
            options: readOptions(), scale: zoom() });
    }

    worker.onmessage = (event) => {
        const reply = event.data;
        const entry = entries.find((e) => e.id === reply.id);
        if (reply.type === 'drawn') {
            if (entry && reply.drawn) drawResult(entry, reply.drawn);
            return;
        }
        if (reply.type !== 'converted' && reply.type !== 'failed') return;
        if (busy && busy.id === reply.id) busy = null;
        if (entry && reply.generation === generation) showConversion(entry, reply);
        pump();
        showProgress();
    };
    worker.onerror = (event) => {
        status.textContent = `The converter stopped: ${event.message}. Reload the page to start again.`;
    };

    // Every picture again with the options as they are now.
    function convertAll() {
        generation += 1;
        waiting = entries.filter((e) => !e.twin);
        for (const e of waiting) {
            e.state = 'waiting';
            e.card.status.textContent = 'Waiting…';
        }
        pump();
        showProgress();
    }

    // --- showing ---

    function makeCard(entry) {
        const heading = element('h3', { text: entry.name });
        const source = element('canvas', { class: 'source', width: 0, height: 0, role: 'img', 'aria-label': `The picture ${entry.name} as this browser shows it` });
        const canvas = element('canvas', { class: 'result', width: 320, height: 240, role: 'img', 'aria-label': `${entry.name} as the machine shows it` });
        const chooser = element('select', { id: `shown-${entry.id}` });
        const chooserLabel = element('label', { for: chooser.id, text: 'Shows' });
        const chooserBox = element('div', { class: 'chooser', hidden: '' }, chooserLabel, chooser);
        chooser.addEventListener('change', () => requestDraw(entry));
        const statusLine = element('p', { class: 'entry-status', text: 'Waiting…' });
        const downloads = element('ul', { class: 'downloads', 'aria-label': `Files of ${entry.name}` });
        const messages = element('ul', { class: 'messages' });
        const details = element('details', {}, element('summary', { text: 'Messages' }), messages);
        const pictures = element('div', { class: 'pictures' },
            element('figure', {}, source, element('figcaption', { text: 'Source' })),
            element('figure', {}, canvas, element('figcaption', { text: 'On the machine' })));
        const card = element('li', { class: 'entry', 'data-name': entry.name },
            heading, statusLine, pictures, chooserBox, downloads, details);
        entry.card = { root: card, status: statusLine, canvas, chooser, chooserBox, downloads, messages, source };
        results.append(card);
    }

    function showFailure(entry, why) {
        entry.card.root.classList.add('failed');
        entry.card.root.dataset.state = 'failed';
        entry.card.status.textContent = why;
        entry.card.status.setAttribute('role', 'alert');
        entry.card.status.classList.add('error');
        entry.card.root.querySelector('.pictures').hidden = true;
    }

    function clearFiles(entry) {
        for (const url of entry.urls) URL.revokeObjectURL(url);
        entry.urls = [];
        entry.files = [];
        entry.card.downloads.replaceChildren();
        entry.card.messages.replaceChildren();
    }

    function showConversion(entry, reply) {
        clearFiles(entry);
        entry.card.root.classList.remove('failed');
        entry.card.status.classList.remove('error');
        entry.card.status.removeAttribute('role');
        entry.card.root.querySelector('.pictures').hidden = false;
        if (reply.thumbnail) showSource(entry, reply.thumbnail);
        for (const line of reply.messages || []) entry.card.messages.append(element('li', { text: line }));
        if (reply.error || !reply.ok) {
            entry.state = 'failed';
            showFailure(entry, reply.error ? `${entry.name} cannot be converted: ${reply.error}.`
                : `${entry.name} could not be converted (see its messages).`);
            return;
        }
        entry.state = 'done';
        entry.card.root.dataset.state = 'done';
        entry.files = reply.files;
        entry.timing = { decodeMs: reply.decodeMs, convertMs: reply.convertMs };
        entry.card.root.dataset.convertMs = reply.convertMs.toFixed(1);
        entry.card.root.dataset.decodeMs = reply.decodeMs.toFixed(1);
        entry.card.status.textContent = `${reply.sourceWidth} x ${reply.sourceHeight} pixels, converted in ${Math.round(reply.convertMs)} ms.`;
        for (const file of reply.files) {
            const url = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
            entry.urls.push(url);
            const link = element('a', { href: url, download: file.name, text: file.name });
            entry.card.downloads.append(element('li', {}, link, ` (${file.bytes.length.toLocaleString('en')} bytes)`));
        }
        const chooser = entry.card.chooser;
        const shown = chooser.selectedIndex;
        chooser.replaceChildren(...reply.captions.map((caption, i) => element('option', { value: String(i), text: caption })));
        if (shown > 0 && shown < reply.captions.length) chooser.selectedIndex = shown;
        entry.card.chooserBox.hidden = reply.captions.length < 2;
        if (reply.drawn && chooser.selectedIndex === reply.drawn.picture) drawResult(entry, reply.drawn);
        else requestDraw(entry);
    }

    function showSource(entry, thumbnail) {
        const canvas = entry.card.source;
        canvas.width = thumbnail.width;
        canvas.height = thumbnail.height;
        canvas.getContext('bitmaprenderer').transferFromImageBitmap(thumbnail);
    }

    function drawResult(entry, drawn) {
        const canvas = entry.card.canvas;
        canvas.width = drawn.width;
        canvas.height = drawn.height;
        canvas.getContext('2d').putImageData(new ImageData(drawn.rgba, drawn.width, drawn.height), 0, 0);
        entry.card.root.dataset.drawn = `${drawn.picture}@${drawn.scale}`;
    }

    function requestDraw(entry) {
        if (entry.state !== 'done') return;
        worker.postMessage({ type: 'draw', id: entry.id, picture: Math.max(0, entry.card.chooser.selectedIndex), scale: zoom() });
    }

    function showProgress() {
        const total = entries.length;
        const done = entries.filter((e) => e.state === 'done').length;
        const failed = entries.filter((e) => e.state === 'failed').length;
        progress.max = Math.max(total, 1);
        progress.value = done + failed;
        const finished = done + failed === total;
        if (!total) status.textContent = 'No pictures yet.';
        else if (!finished) status.textContent = `Converting: ${done + failed} of ${total} done.`;
        else status.textContent = `${done} of ${total} converted` + (failed ? `, ${failed} failed.` : '.');
        document.body.dataset.batch = finished ? 'done' : 'busy';
        zipButton.disabled = diskButton.disabled = !(finished && done);
    }

    // --- options ---

    function showDitherState() {
        form.dither.disabled = form.mode.value === '4';
    }
    for (const control of ['mode', 'dither', 'size', 'fit', 'background', 'format']) {
        form[control].addEventListener('change', () => {
            showDitherState();
            convertAll();
        });
    }
    form.zoom.addEventListener('change', () => entries.forEach(requestDraw));
    form.addEventListener('submit', (event) => event.preventDefault());
    showDitherState();

    // --- the ZIP of the batch ---

    function download(bytes, name, type) {
        const url = URL.createObjectURL(new Blob([bytes], { type }));
        const link = element('a', { href: url, download: name });
        document.body.append(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    }

    const doneEntries = () => entries.filter((e) => e.state === 'done');

    zipButton.addEventListener('click', () => {
        download(tavelinZip.make(doneEntries().flatMap((e) => e.files)), 'tavelin-pictures.zip', 'application/zip');
    });

    // --- a disk image of the batch ---

    // The machine's files of a picture as the disk takes them: kind letters and
    // ProDOS type from the name (photo.SHR#C10000); previews are left out.
    function diskFiles(entry) {
        const files = [];
        for (const file of entry.files) {
            const typed = /^\.([^.#]+)#([0-9A-F]{2})([0-9A-F]{4})$/i.exec(file.name.slice(entry.base.length));
            if (typed) files.push({ base: entry.base, kind: typed[1], type: parseInt(typed[2], 16), aux: parseInt(typed[3], 16), bytes: file.bytes });
        }
        return files;
    }

    diskButton.addEventListener('click', () => {
        const kind = $('disk-kind').value;
        const now = new Date();
        const id = nextId++;
        const listener = (event) => {
            if (event.data.type !== 'disk' || event.data.id !== id) return;
            worker.removeEventListener('message', listener);
            $('batch-error').textContent = event.data.error ? `No disk image: ${event.data.error}` : '';
            if (event.data.bytes) download(event.data.bytes, `tavelin-pictures.${kind}`, 'application/octet-stream');
        };
        worker.addEventListener('message', listener);
        worker.postMessage({ type: 'disk', id, name: `tavelin-pictures.${kind}`, files: doneEntries().flatMap(diskFiles),
            when: { year: now.getFullYear(), month: now.getMonth() + 1, day: now.getDate(), hour: now.getHours(), minute: now.getMinutes() } });
    });

    // For a test: the pixels the page hands to the module for a file.
    self.tavelinPage = {
        pixelsOf(file) {
            return new Promise((resolve) => {
                const id = nextId++;
                const listener = (event) => {
                    if (event.data.type !== 'pixels' || event.data.id !== id) return;
                    worker.removeEventListener('message', listener);
                    resolve(event.data);
                };
                worker.addEventListener('message', listener);
                worker.postMessage({ type: 'pixels', id, file });
            });
        },
    };
})();
