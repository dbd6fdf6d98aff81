// A ZIP archive of files stored as they are (method 0, no compression: the
// screens are small, and a stored archive is a few lines to write).
//
// Each file: a local header, its name and its bytes; then one central
// directory entry per file and the end record. Names are UTF-8 (flag bit 11).
// Every number is little-endian.
//
//   local header  (30 bytes + name)      central entry  (46 bytes + name)
//   0  signature  50 4b 03 04            0  signature  50 4b 01 02
//   4  version needed (20)               4  version made by, 6 needed (20)
//   6  flags (0x0800: UTF-8 name)        8  flags
//   8  method (0: stored)                10 method
//   10 time, 12 date (MS-DOS)            12 time, 14 date
//   14 CRC-32                            16 CRC-32
//   18 compressed size, 22 size          20 compressed size, 24 size
//   26 name length, 28 extra length      28 name length, 30 extra, 32 comment
//                                        34 disk, 36 internal, 38 external attributes
//                                        42 offset of the local header
//   end record (22 bytes): 50 4b 05 06, disk numbers, entries (twice),
//   directory size, directory offset, comment length.
'use strict';

const tavelinZip = (() => {
    const crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
    }

    function crc32(bytes) {
        let c = 0xffffffff;
        for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    }

    function dosTime(date) {
        return {
            time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
            date: ((Math.max(date.getFullYear(), 1980) - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
        };
    }

    // files: [{ name, bytes: Uint8Array }]. Returns the archive's bytes.
    // Stored sizes are 32-bit: an archive of more than 4 GiB is refused.
    function make(files, date = new Date()) {
        const encoder = new TextEncoder();
        const when = dosTime(date);
        const entries = files.map((f) => ({ name: encoder.encode(f.name), bytes: f.bytes, crc: crc32(f.bytes) }));
        let size = 22;
        for (const e of entries) size += 30 + 46 + 2 * e.name.length + e.bytes.length;
        if (size > 0xffffffff || entries.length > 0xffff) throw new Error('too many files for one ZIP archive');
        const out = new Uint8Array(size);
        const view = new DataView(out.buffer);
        let at = 0;
        const u16 = (v) => { view.setUint16(at, v, true); at += 2; };
        const u32 = (v) => { view.setUint32(at, v, true); at += 4; };
        const common = (e) => {  // version needed to the extra length
            u16(20); u16(0x0800); u16(0); u16(when.time); u16(when.date);
            u32(e.crc); u32(e.bytes.length); u32(e.bytes.length); u16(e.name.length); u16(0);
        };
        for (const e of entries) {
            e.offset = at;
            u32(0x04034b50);
            common(e);
            out.set(e.name, at); at += e.name.length;
            out.set(e.bytes, at); at += e.bytes.length;
        }
        const directory = at;
        for (const e of entries) {
            u32(0x02014b50);
            u16(20);
            common(e);
            u16(0); u16(0); u16(0); u32(0); u32(e.offset);
            out.set(e.name, at); at += e.name.length;
        }
        const directorySize = at - directory;
        u32(0x06054b50); u16(0); u16(0); u16(entries.length); u16(entries.length);
        u32(directorySize); u32(directory); u16(0);
        return out;
    }

    return { make, crc32 };
})();
