#pragma once
// A disk that fails on demand, for the store's tests: while it lives it is SQLite's default
// file system, passing everything to the real one except what the test switches on:
//   full      every write and truncation fails as on a full disk;
//   readOnly  a database opened for writing opens read-only, as on a read-only file system
//             or a read-only file (which root would otherwise ignore), and no other file
//             (log, journal) can be opened for writing.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace platformtest {

class FaultyDisk {
public:
    FaultyDisk() {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "faulty-disk";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &FaultyDisk::open;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    std::atomic<bool> full{false};
    std::atomic<bool> readOnly{false};
    std::atomic<int> writes{0};  // write calls that reached the disk, failed or not

private:
    struct File {
        sqlite3_file base;
        FaultyDisk* disk;
        sqlite3_io_methods methods;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
        auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
        File* f = self(out);
        std::memset(f, 0, sizeof(File));
        if (disk->readOnly && (flags & SQLITE_OPEN_READWRITE)) {
            if (!(flags & SQLITE_OPEN_MAIN_DB)) return SQLITE_CANTOPEN;
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = disk->_real->xOpen(disk->_real, name, f->real(), flags, outFlags);
        if (rc != SQLITE_OK || !f->real()->pMethods) return rc;
        f->disk = disk;
        f->methods = *f->real()->pMethods;
        f->methods.xClose = [](sqlite3_file* p) {
            const int r = self(p)->real()->pMethods->xClose(self(p)->real());
            p->pMethods = nullptr;
            return r;
        };
        f->methods.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
            return self(p)->real()->pMethods->xRead(self(p)->real(), b, n, o);
        };
        f->methods.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
            ++self(p)->disk->writes;
            if (self(p)->disk->full) return SQLITE_FULL;
            return self(p)->real()->pMethods->xWrite(self(p)->real(), b, n, o);
        };
        f->methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 size) {
            if (self(p)->disk->full) return SQLITE_FULL;
            return self(p)->real()->pMethods->xTruncate(self(p)->real(), size);
        };
        f->methods.xSync = [](sqlite3_file* p, int fl) { return self(p)->real()->pMethods->xSync(self(p)->real(), fl); };
        f->methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* s) {
            return self(p)->real()->pMethods->xFileSize(self(p)->real(), s);
        };
        f->methods.xLock = [](sqlite3_file* p, int l) { return self(p)->real()->pMethods->xLock(self(p)->real(), l); };
        f->methods.xUnlock = [](sqlite3_file* p, int l) {
            return self(p)->real()->pMethods->xUnlock(self(p)->real(), l);
        };
        f->methods.xCheckReservedLock = [](sqlite3_file* p, int* r) {
            return self(p)->real()->pMethods->xCheckReservedLock(self(p)->real(), r);
        };
        f->methods.xFileControl = [](sqlite3_file* p, int op, void* a) {
            return self(p)->real()->pMethods->xFileControl(self(p)->real(), op, a);
        };
        f->methods.xSectorSize = [](sqlite3_file* p) {
            return self(p)->real()->pMethods->xSectorSize(self(p)->real());
        };
        f->methods.xDeviceCharacteristics = [](sqlite3_file* p) {
            return self(p)->real()->pMethods->xDeviceCharacteristics(self(p)->real());
        };
        f->methods.xShmMap = [](sqlite3_file* p, int pg, int sz, int ext, void volatile** out) {
            return self(p)->real()->pMethods->xShmMap(self(p)->real(), pg, sz, ext, out);
        };
        f->methods.xShmLock = [](sqlite3_file* p, int o, int n, int fl) {
            return self(p)->real()->pMethods->xShmLock(self(p)->real(), o, n, fl);
        };
        f->methods.xShmBarrier = [](sqlite3_file* p) { self(p)->real()->pMethods->xShmBarrier(self(p)->real()); };
        f->methods.xShmUnmap = [](sqlite3_file* p, int del) {
            return self(p)->real()->pMethods->xShmUnmap(self(p)->real(), del);
        };
        // No memory mapping: every page goes through xRead.
        f->methods.iVersion = 2;
        f->base.pMethods = &f->methods;
        return SQLITE_OK;
    }

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
};

}  // namespace platformtest
