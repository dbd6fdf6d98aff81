/*
 * Works out what kind of picture a file holds, groups file names that make one picture, and joins
 * the decoded parts. Decoding goes by size and content first; the name settles which packed format
 * is tried first and which message a failure gets. Grouping looks at names alone and returns
 * indices into the caller's list, so that list must keep its order while the groups are in use.
 * For a pair, join_pictures expects the group's first file ahead of its second.
 */
#include "shr/shr_picture_file.h"

#include <algorithm>
#include <cctype>

#include "core/messages.h"
#include "core/screen_layout.h"
#include "shr/bmp_picture.h"
#include "shr/packed_picture.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, which a plain char can hold for bytes above 0x7F.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The file name without its folder.
std::string_view leaf_name(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name without a "#TTAAAA" type suffix.
std::string_view without_type_suffix(std::string_view name) {
    const auto hash = name.rfind('#');
    // Seven is the '#' and six characters; whether those are hex digits is not checked.
    // "PIC.SHR#C10000" becomes "PIC.SHR".
    return hash != std::string_view::npos && name.size() - hash == 7 ? name.substr(0, hash) : name;
}

// Upper-case extension after the last '.', without the type suffix.
std::string extension_of(std::string_view path) {
    const std::string_view name = without_type_suffix(leaf_name(path));
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string{} : upper(name.substr(dot + 1));
}

// The path up to the extension: what names the files of one run alike.
std::string stem_of(std::string_view path) {
    const std::string_view name = without_type_suffix(path);
    const auto dot = name.rfind('.');
    const auto slash = name.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "a.b/pic" has no extension and is its own
    // stem.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(name);
    return std::string(name.substr(0, dot));
}

Decoded<RgbPicture> fixed_size(std::optional<RgbPicture> picture, std::string_view problem) {
    if (picture) return {std::move(*picture), {}};
    return Decoded<RgbPicture>::refused(problem);
}

// The message for a file whose content matched no kind: what its name announced.
Decoded<RgbPicture> refusal_by_name(ByteView bytes, std::string_view name) {
    switch (kind_by_name(name)) {
    case PictureKind::screen: return Decoded<RgbPicture>::refused(msg::picture_screen_size);
    case PictureKind::mode3200: return Decoded<RgbPicture>::refused(msg::picture_3200_size);
    // The packed and BMP decoders are run for their own refusal, which says more closely what is
    // wrong with the bytes than a fixed message could.
    case PictureKind::packed_screen: return decode_packed_screen(bytes);
    case PictureKind::block_picture: return decode_apf_picture(bytes);
    case PictureKind::bmp: return decode_bmp_picture(bytes);
    case PictureKind::unknown: break;
    }
    return Decoded<RgbPicture>::refused(msg::picture_unknown_kind);
}

}  // namespace

PictureKind kind_by_name(std::string_view name) {
    const std::string_view leaf = leaf_name(name);
    // A shorter name means a suffix was cut, so the last six characters are surely there. A known
    // type wins over the extension: "PIC.PNT#C00002" is a block picture. An unknown type falls
    // through to the extension.
    if (without_type_suffix(leaf).size() != leaf.size()) {
        const std::string type = upper(leaf.substr(leaf.size() - 6));
        if (type == "C10000") return PictureKind::screen;
        if (type == "C10002") return PictureKind::mode3200;
        if (type == "C00001") return PictureKind::packed_screen;
        if (type == "C00002") return PictureKind::block_picture;
    }
    const std::string ext = extension_of(leaf);
    if (ext == "SHR" || ext == "VOX" || ext == "VOC" || ext == "SH2" || ext == "4HT" || ext == "4HB")
        return PictureKind::screen;
    if (ext == "SH3" || ext == "VO3") return PictureKind::mode3200;
    if (ext == "PNT") return PictureKind::packed_screen;
    if (ext == "DIB" || ext == "256" || ext == "BMP") return PictureKind::bmp;
    return PictureKind::unknown;
}

Decoded<RgbPicture> decode_picture_bytes(ByteView bytes, std::string_view name) {
    // The two unpacked kinds are told by their exact size alone, before any look at the content or
    // the name.
    if (bytes.size() == screen_file_bytes) return fixed_size(decode_screen(bytes), msg::picture_screen_size);
    if (bytes.size() == mode3200_file_bytes) return fixed_size(decode_3200(bytes), msg::picture_3200_size);
    if (looks_like_bmp(bytes)) return decode_bmp_picture(bytes);
    const bool named_packed = kind_by_name(name) == PictureKind::packed_screen;
    const bool block_list = looks_like_block_list(bytes);
    if (block_list && !named_packed) {
        Decoded<RgbPicture> block_picture = decode_apf_picture(bytes);
        if (block_picture.ok()) return block_picture;
        // A packed screen can start like a block list by chance.
        Decoded<RgbPicture> packed = decode_packed_screen(bytes);
        // When both fail, the block list's message is kept, since the bytes did begin like one.
        return packed.ok() ? std::move(packed) : std::move(block_picture);
    }
    Decoded<RgbPicture> packed = decode_packed_screen(bytes);
    if (packed.ok()) return packed;
    // A picture of blocks under a packed screen's name: the DOS names call
    // both .PNT.
    if (block_list) {
        Decoded<RgbPicture> block_picture = decode_apf_picture(bytes);
        // A failure here is dropped: the name announced a packed screen, so refusal_by_name
        // reports that decoder's message instead.
        if (block_picture.ok()) return block_picture;
    }
    return refusal_by_name(bytes, name);
}

namespace {

// The last `parts` components of the path, "/" between them, with the type
// suffix of the file name cut.
std::string tail_of(std::string_view path, std::size_t parts) {
    // For "x/a/pic.SHR#C10000", two parts give "a/pic.SHR" and three give "x/a/pic.SHR". Asking
    // for more parts than the path has gives the same result again, which is what lets
    // tell_captions_apart come to an end.
    std::string tail(without_type_suffix(leaf_name(path)));
    path = path.substr(0, path.size() - leaf_name(path).size());
    for (std::size_t i = 1; i < parts; ++i) {
        while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
        if (path.empty()) break;
        const std::string_view folder = leaf_name(path);
        tail = std::string(folder) + "/" + tail;
        path.remove_suffix(folder.size());
    }
    return tail;
}

// Captions of files of the same name in different folders get as many of
// their folders as it takes to tell them apart (a/pic.SHR, b/pic.SHR).
void tell_captions_apart(const std::vector<std::string>& names, std::vector<api::FileGroup>& groups) {
    for (std::size_t parts = 2;; ++parts) {
        // The clashes are all marked before a caption changes; otherwise lengthening the first of
        // two equal captions would hide the clash from the second.
        std::vector<bool> shared(groups.size(), false);
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (std::size_t j = i + 1; j < groups.size(); ++j)
                if (groups[i].caption == groups[j].caption) shared[i] = shared[j] = true;
        bool changed = false;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (!shared[i]) continue;
            api::FileGroup& group = groups[i];
            // The partner's "+VOX" ending is set aside and put back, so "pic.SHR+VOX" becomes
            // "a/pic.SHR+VOX". In a single file's caption a '+' is part of the name and gets no
            // such treatment.
            const std::size_t plus = group.caption.rfind('+');
            const std::string partner =
                group.join != api::Join::single && plus != std::string::npos ? group.caption.substr(plus) : "";
            std::string longer = tail_of(names[group.first], parts) + partner;
            changed = changed || longer != group.caption;
            group.caption = std::move(longer);
        }
        // Stops when no clash is left or when longer tails no longer change anything, as with the
        // same path listed twice.
        if (!changed) return;
    }
}

}  // namespace

std::vector<api::FileGroup> group_file_names(const std::vector<std::string>& names) {
    // Returns the lowest matching index. Stems must match in case and folder, while extensions are
    // compared in upper case.
    const auto find = [&names](const std::string& stem, std::string_view ext) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (stem_of(names[i]) == stem && extension_of(names[i]) == ext) return i;
        return std::nullopt;
    };
    // The file that comes first in a pair with file i, if its partner is there.
    const auto partner_of = [&](std::size_t i) -> std::optional<std::size_t> {
        const std::string ext = extension_of(names[i]);
        const std::string stem = stem_of(names[i]);
        if (ext == "VOX") {
            // A VOC file is preferred to an SHR file of the same stem as the even field.
            if (auto voc = find(stem, "VOC")) return voc;
            return find(stem, "SHR");
        }
        if (ext == "VO3") return find(stem, "SH3");
        if (ext == "4HB") return find(stem, "4HT");
        return std::nullopt;
    };
    std::vector<std::optional<std::size_t>> second_of(names.size());  // first file -> second file
    std::vector<bool> taken(names.size(), false);
    // Pairs are settled before groups are built, because a second file may be listed ahead of its
    // first.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto first = partner_of(i);
        // A first file takes one partner only: a further VOX of the same stem fails this test and
        // gets a group of its own.
        if (first && !second_of[*first] && !taken[*first] && !taken[i]) {
            second_of[*first] = i;
            taken[i] = true;
        }
    }
    std::vector<api::FileGroup> groups;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (taken[i]) continue;
        api::FileGroup group;
        // A single file has itself as second; a pair overwrites that below. Groups follow the list
        // order of their first files.
        group.first = group.second = i;
        group.caption = std::string(without_type_suffix(leaf_name(names[i])));
        group.bmp = kind_by_name(names[i]) == PictureKind::bmp;
        if (const auto second = second_of[i]) {
            group.join = extension_of(names[i]) == "4HT" ? api::Join::halves : api::Join::fields;
            group.second = *second;
            group.caption += "+" + extension_of(names[*second]);
        }
        groups.push_back(std::move(group));
    }
    tell_captions_apart(names, groups);
    return groups;
}

Decoded<RgbPicture> join_pictures(api::Join join, std::vector<RgbPicture> pictures, std::string_view first_name) {
    // There must be at least one picture. If only one is given, it is returned as it is, even when
    // a join was asked for.
    if (join == api::Join::single || pictures.size() < 2) return {std::move(pictures[0]), {}};
    auto joined = join == api::Join::fields ? interleave_fields(pictures[0], pictures[1])
                                            : stack_halves(pictures[0], pictures[1]);
    if (!joined) return Decoded<RgbPicture>::refused(format_message(msg::pair_size_mismatch, first_name));
    return {std::move(*joined), {}};
}

}  // namespace tavelin
