#include "engine/platform/StorePages.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace engine::store_pages {

namespace {

constexpr uint8_t kIndexLeaf = 10;
constexpr uint8_t kTableLeaf = 13;
constexpr size_t kHeaderSize = 100;

uint32_t be(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// A varint at p (at most 9 bytes, never past end); false when cut off.
bool varint(const uint8_t*& p, const uint8_t* end, uint64_t& out) {
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return false;
        const uint8_t b = *p++;
        if (i == 8) {
            out = (out << 8) | b;
            return true;
        }
        out = (out << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return true;
}

class Reader {
public:
    Reader(std::string_view file, uint32_t pageSize, uint32_t usable)
        : _file(reinterpret_cast<const uint8_t*>(file.data())), _size(file.size()), _ps(pageSize), _usable(usable) {
        _pages = static_cast<uint32_t>((_size + _ps - 1) / _ps);
    }

    uint32_t pages() const { return _pages; }

    // Page n (1-based) as far as the file holds it.
    bool page(uint32_t n, const uint8_t*& p, size_t& len) const {
        if (n == 0 || n > _pages) return false;
        const size_t off = static_cast<size_t>(n - 1) * _ps;
        p = _file + off;
        len = std::min<size_t>(_ps, _size - off);
        return true;
    }

    std::unordered_set<uint32_t> freePages(bool headerValid) const {
        std::unordered_set<uint32_t> free;
        if (!headerValid || _size < kHeaderSize) return free;
        uint32_t trunk = be(_file + 32, 4);
        for (uint32_t guard = 0; trunk && guard < _pages && !free.count(trunk); ++guard) {
            const uint8_t* p;
            size_t len;
            if (!page(trunk, p, len) || len < 8) break;
            free.insert(trunk);
            const uint32_t leaves = be(p + 4, 4);
            for (uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= len; ++i) free.insert(be(p + 8 + 4 * i, 4));
            trunk = be(p, 4);
        }
        return free;
    }

    // The payload of a cell whose local part starts at `local` (within its page) and whose
    // whole size is `total`; false when its overflow chain cannot be followed to the end.
    bool payload(const uint8_t* local, const uint8_t* pageEnd, uint64_t total, bool table, std::string& out) const {
        const uint64_t u = _usable;
        const uint64_t x = table ? u - 35 : ((u - 12) * 64 / 255) - 23;
        const uint64_t m = ((u - 12) * 32 / 255) - 23;
        uint64_t here = total;
        if (total > x) {
            const uint64_t k = m + ((total - m) % (u - 4));
            here = k <= x ? k : m;
        }
        if (total > _size || local > pageEnd || here > static_cast<uint64_t>(pageEnd - local)) return false;
        out.assign(reinterpret_cast<const char*>(local), static_cast<size_t>(here));
        if (here == total) return true;
        if (static_cast<uint64_t>(pageEnd - local) < here + 4) return false;
        uint32_t next = be(local + here, 4);
        for (uint32_t guard = 0; out.size() < total && guard <= _pages; ++guard) {
            const uint8_t* p;
            size_t len;
            if (!page(next, p, len) || len < 4) return false;
            const size_t take = std::min<uint64_t>(std::min<uint64_t>(u - 4, len - 4), total - out.size());
            out.append(reinterpret_cast<const char*>(p + 4), take);
            next = be(p, 4);
        }
        return out.size() == total;
    }

private:
    const uint8_t* _file;
    size_t _size;
    uint32_t _ps;
    uint32_t _usable;
    uint32_t _pages = 0;
};

// The columns of one record; false when it does not decode.
bool record(const std::string& bytes, std::vector<Value>& cols) {
    cols.clear();
    const auto* start = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* end = start + bytes.size();
    const uint8_t* p = start;
    uint64_t headerSize;
    if (!varint(p, end, headerSize) || headerSize > bytes.size() || headerSize < 1) return false;
    const uint8_t* headerEnd = start + headerSize;
    const uint8_t* body = headerEnd;
    while (p < headerEnd) {
        uint64_t t;
        if (!varint(p, headerEnd, t) || cols.size() > 16) return false;
        Value v;
        static const int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        if (t == 0) {
            v.kind = Value::Kind::Null;
        } else if (t <= 6) {
            const int n = kIntBytes[t];
            if (body + n > end) return false;
            uint64_t u = 0;
            for (int i = 0; i < n; ++i) u = (u << 8) | body[i];
            if (n < 8 && (body[0] & 0x80)) u |= ~uint64_t{0} << (8 * n);  // sign extension
            v.kind = Value::Kind::Int;
            v.i = static_cast<int64_t>(u);
            body += n;
        } else if (t == 7) {
            if (body + 8 > end) return false;
            uint64_t u = 0;
            for (int i = 0; i < 8; ++i) u = (u << 8) | body[i];
            v.kind = Value::Kind::Real;
            std::memcpy(&v.d, &u, sizeof v.d);
            body += 8;
        } else if (t == 8 || t == 9) {
            v.kind = Value::Kind::Int;
            v.i = t == 9;
        } else if (t >= 12) {
            const uint64_t n = (t - 12) / 2;
            if (n > static_cast<uint64_t>(end - body)) return false;
            v.kind = Value::Kind::Text;
            v.text.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(n));
            body += n;
        } else {
            return false;
        }
        cols.push_back(std::move(v));
    }
    return true;
}

Found readWith(std::string_view file, uint32_t ps, bool headerValid) {
    Found found;
    found.pageSize = ps;
    uint32_t reserved = headerValid && file.size() > 20 ? static_cast<uint8_t>(file[20]) : 0;
    if (ps - reserved < 480) reserved = 0;
    Reader r(file, ps, ps - reserved);
    const std::unordered_set<uint32_t> free = r.freePages(headerValid);
    std::vector<Value> cols;
    std::string bytes;
    for (uint32_t n = 1; n <= r.pages(); ++n) {
        if (free.count(n)) continue;
        const uint8_t* p;
        size_t len;
        if (!r.page(n, p, len)) continue;
        const size_t h = n == 1 ? kHeaderSize : 0;
        if (len < h + 8) continue;
        const uint8_t type = p[h];
        if (type != kTableLeaf && type != kIndexLeaf) continue;
        const bool table = type == kTableLeaf;
        const uint32_t cells = be(p + h + 3, 2);
        const uint8_t* pageEnd = p + len;
        for (uint32_t c = 0; c < cells; ++c) {
            const size_t ptrAt = h + 8 + 2 * static_cast<size_t>(c);
            if (ptrAt + 2 > len) break;
            const uint32_t at = be(p + ptrAt, 2);
            if (at < h + 8 || at >= len) continue;
            const uint8_t* q = p + at;
            uint64_t total, rowid;
            if (!varint(q, pageEnd, total)) continue;
            if (table && !varint(q, pageEnd, rowid)) continue;
            if (!r.payload(q, pageEnd, total, table, bytes) || !record(bytes, cols)) continue;
            if (table && cols.size() == 3 && cols[0].kind == Value::Kind::Text && cols[1].kind == Value::Kind::Int) {
                found.rows.push_back(Row{std::move(cols[0].text), cols[1].i, std::move(cols[2])});
            } else if (!table && cols.size() == 2 && cols[0].kind == Value::Kind::Text &&
                       cols[1].kind == Value::Kind::Int) {
                found.indexKeys.push_back(std::move(cols[0].text));
            }
        }
    }
    return found;
}

}  // namespace

uint32_t pageSize(std::string_view header) {
    static const char kMagic[] = "SQLite format 3";
    if (header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) return 0;
    uint32_t ps = be(reinterpret_cast<const uint8_t*>(header.data()) + 16, 2);
    if (ps == 1) ps = 65536;
    return ps >= 512 && ps <= 65536 && (ps & (ps - 1)) == 0 ? ps : 0;
}

bool cutShort(std::string_view header, uint64_t fileSize) {
    const uint32_t ps = pageSize(header);
    if (!ps) return false;
    if (fileSize % ps != 0) return true;
    const auto* h = reinterpret_cast<const uint8_t*>(header.data());
    // The page count in the header counts only while the change counter it was written with
    // is the file's current one.
    const uint64_t pages = be(h + 28, 4);
    return be(h + 24, 4) == be(h + 92, 4) && pages * ps > fileSize;
}

Found read(std::string_view file) {
    if (const uint32_t ps = pageSize(file)) return readWith(file, ps, true);
    Found best;
    for (uint32_t ps = 512; ps <= 65536; ps *= 2) {
        Found f = readWith(file, ps, false);
        if (f.rows.size() + f.indexKeys.size() > best.rows.size() + best.indexKeys.size()) best = std::move(f);
    }
    return best;
}

}  // namespace engine::store_pages
