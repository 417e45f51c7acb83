#pragma once
// A disk in memory behind SQLite, installed as its default file system while
// the object lives. Writes land in each file's cache; a sync makes the cache
// durable. A power cut at operation N (counting writes, truncations and syncs)
// throws away everything not yet synced, and every later file operation fails
// until restore(), as if the machine had gone dark mid-write.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class PowerCutDisk {
public:
    PowerCutDisk() {
        // Taken before this disk becomes the default: it lends its randomness, sleep and clock,
        // and the destructor puts it back as the default.
        base_ = sqlite3_vfs_find(nullptr);
        // Version 1 has no 64-bit clock call, so SQLite uses xCurrentTime.
        vfs_.iVersion = 1;
        // SQLite allocates this many raw bytes per handle and passes them to open().
        vfs_.szOsFile = sizeof(OpenFile);
        vfs_.mxPathname = 512;
        vfs_.zName = "power-cut-disk";
        vfs_.pAppData = this;
        vfs_.xOpen = &PowerCutDisk::open;
        vfs_.xDelete = [](sqlite3_vfs* vfs, const char* name, int) {
            disk(vfs).files_.erase(name);
            return SQLITE_OK;
        };
        vfs_.xAccess = [](sqlite3_vfs* vfs, const char* name, int, int* out) {
            *out = disk(vfs).files_.count(name) ? 1 : 0;
            return SQLITE_OK;
        };
        // Names are used unchanged as map keys; no directory is added.
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            sqlite3_snprintf(size, out, "%s", name);
            return SQLITE_OK;
        };
        vfs_.xRandomness = [](sqlite3_vfs* vfs, int n, char* out) { return disk(vfs).base_->xRandomness(disk(vfs).base_, n, out); };
        vfs_.xSleep = [](sqlite3_vfs* vfs, int micros) { return disk(vfs).base_->xSleep(disk(vfs).base_, micros); };
        vfs_.xCurrentTime = [](sqlite3_vfs* vfs, double* now) { return disk(vfs).base_->xCurrentTime(disk(vfs).base_, now); };
        vfs_.xGetLastError = [](sqlite3_vfs*, int, char*) { return 0; };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~PowerCutDisk() {
        // SQLite keeps a pointer to vfs_, so it must be unregistered before the memory goes.
        // Connections opened on this disk have to be closed by then.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    // SQLite holds the address of vfs_, and pAppData points back to this object; a copy would
    // still refer to the original.
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    // The operation numbered `point` (from 1) cuts the power instead of happening; 0: never.
    void cutAt(uint64_t point) { cutPoint_ = point; }
    bool poweredOff() const { return off_; }
    uint64_t operations() const { return operations_; }
    // How many syncs made data durable since the last restore() or erase().
    uint64_t syncs() const { return syncs_; }
    // Power comes back: every file holds what it held at its last sync.
    void restore() {
        for (auto& [name, file] : files_) {
            file->cache = file->durable;
            file->shm.clear();
        }
        off_ = false;
        operations_ = syncs_ = 0;
        cutPoint_ = 0;
    }
    void erase() {
        files_.clear();
        restore();
    }
    // A file on the disk before anything runs, as durable as if synced.
    void put(const std::string& name, const std::string& bytes) {
        auto file = std::make_shared<File>();
        file->cache = file->durable = bytes;
        files_[name] = std::move(file);
    }

private:
    struct File {
        std::string cache;
        std::string durable;
        // One block per region. Each is allocated on its own, so the pointers handed to SQLite
        // stay valid when the vector grows.
        std::vector<std::unique_ptr<char[]>> shm;
    };
    struct OpenFile {
        // Must be the first member: SQLite passes a sqlite3_file pointer, and of() casts it back
        // to OpenFile.
        sqlite3_file base;
        PowerCutDisk* disk;
        std::shared_ptr<File>* file;  // owned: sqlite3_file is plain memory
    };

    static PowerCutDisk& disk(sqlite3_vfs* vfs) { return *static_cast<PowerCutDisk*>(vfs->pAppData); }
    static OpenFile& of(sqlite3_file* f) { return *reinterpret_cast<OpenFile*>(f); }
    static File& fileOf(sqlite3_file* f) { return **of(f).file; }

    // False when this operation is the cut, or the power is already off.
    bool changeAllowed() {
        if (off_) return false;
        // Counts before comparing, so numbering starts at 1 and a cut point of 0 never matches.
        // With cutAt(3), operations 1 and 2 happen, the third is lost, and later ones are refused
        // uncounted, leaving operations() at 3.
        if (++operations_ == cutPoint_) {
            for (auto& [name, file] : files_) file->cache = file->durable;
            off_ = true;
            return false;
        }
        return true;
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* out, int flags, int* outFlags) {
        PowerCutDisk& d = disk(vfs);
        static const sqlite3_io_methods methods = makeMethods();
        OpenFile& handle = of(out);
        // SQLite calls xClose after a failed open only if pMethods is set. Null here keeps the
        // early returns from deleting a file pointer that was never assigned.
        handle.base.pMethods = nullptr;
        if (d.off_) return SQLITE_IOERR;
        // Temporary files have no name; they need no durability either.
        const std::string key = name ? name : "temp-" + std::to_string(d.temporaries_++);
        auto it = d.files_.find(key);
        if (it == d.files_.end()) {
            // Without the create flag a missing file is an error, not an empty database.
            if (!(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
            it = d.files_.emplace(key, std::make_shared<File>()).first;
        }
        handle.disk = &d;
        // Shares ownership with the map, so an open handle keeps its content even after the name
        // is deleted. xClose deletes this pointer, as no destructor runs for the handle itself.
        handle.file = new std::shared_ptr<File>(it->second);
        handle.base.pMethods = &methods;
        if (outFlags) *outFlags = flags;
        return SQLITE_OK;
    }

    static sqlite3_io_methods makeMethods() {
        sqlite3_io_methods m{};
        // Version 2 adds the shared-memory calls that write-ahead logging needs.
        m.iVersion = 2;
        m.xClose = [](sqlite3_file* f) {
            delete of(f).file;
            return SQLITE_OK;
        };
        m.xRead = [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
            if (of(f).disk->off_) return SQLITE_IOERR_READ;
            const std::string& data = fileOf(f).cache;
            const auto start = static_cast<size_t>(offset);
            // Clamped to the end of the file: reading 50 bytes at offset 80 of a 100-byte file
            // gets 20, and the other 30 are zeroed below.
            const size_t got = start < data.size() ? std::min(data.size() - start, static_cast<size_t>(amount)) : 0;
            if (got) std::memcpy(out, data.data() + start, got);
            if (got == static_cast<size_t>(amount)) return SQLITE_OK;
            // SQLite requires the unread rest of the buffer to be zero on a short read.
            std::memset(static_cast<char*>(out) + got, 0, static_cast<size_t>(amount) - got);
            return SQLITE_IOERR_SHORT_READ;
        };
        m.xWrite = [](sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
            if (!of(f).disk->changeAllowed()) return SQLITE_IOERR_WRITE;
            std::string& data = fileOf(f).cache;
            const auto start = static_cast<size_t>(offset);
            // A write beyond the end grows the file, and resize fills any gap with zeros.
            if (data.size() < start + static_cast<size_t>(amount)) data.resize(start + static_cast<size_t>(amount));
            std::memcpy(data.data() + start, in, static_cast<size_t>(amount));
            return SQLITE_OK;
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (!of(f).disk->changeAllowed()) return SQLITE_IOERR_TRUNCATE;
            fileOf(f).cache.resize(static_cast<size_t>(size));
            return SQLITE_OK;
        };
        m.xSync = [](sqlite3_file* f, int) {
            if (!of(f).disk->changeAllowed()) return SQLITE_IOERR_FSYNC;
            // Makes only this file durable; changes to other files can still be lost, so the order
            // of syncs matters after a cut.
            fileOf(f).durable = fileOf(f).cache;
            ++of(f).disk->syncs_;
            return SQLITE_OK;
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            if (of(f).disk->off_) return SQLITE_IOERR_FSTAT;
            *size = static_cast<sqlite3_int64>(fileOf(f).cache.size());
            return SQLITE_OK;
        };
        // One process, one connection at a time: locks always succeed.
        m.xLock = [](sqlite3_file*, int) { return SQLITE_OK; };
        m.xUnlock = [](sqlite3_file*, int) { return SQLITE_OK; };
        m.xCheckReservedLock = [](sqlite3_file*, int* out) {
            *out = 0;
            return SQLITE_OK;
        };
        // Tells SQLite that the request is not handled here, so it falls back to its own
        // behaviour.
        m.xFileControl = [](sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; };
        m.xSectorSize = [](sqlite3_file*) { return 512; };
        // Promises nothing special, such as atomic writes, so SQLite does not skip precautions on
        // that account.
        m.xDeviceCharacteristics = [](sqlite3_file*) { return 0; };
        // The write-ahead log's index lives in memory and is rebuilt after a cut.
        m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            File& file = fileOf(f);
            const auto index = static_cast<size_t>(region);
            if (index >= file.shm.size()) {
                // A region that does not exist yet and is not to be created is no error: SQLite
                // expects a null pointer with OK.
                if (!extend) {
                    *out = nullptr;
                    return SQLITE_OK;
                }
                // Also creates missing regions below the requested one, keeping the index equal to
                // the region number.
                while (file.shm.size() <= index) {
                    file.shm.push_back(std::make_unique<char[]>(static_cast<size_t>(size)));
                    std::memset(file.shm.back().get(), 0, static_cast<size_t>(size));
                }
            }
            *out = file.shm[index].get();
            return SQLITE_OK;
        };
        m.xShmLock = [](sqlite3_file*, int, int, int) { return SQLITE_OK; };
        m.xShmBarrier = [](sqlite3_file*) {};
        m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            if (deleteFlag) fileOf(f).shm.clear();
            return SQLITE_OK;
        };
        return m;
    }

    // Zeroed, so the callbacks left unset are null.
    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_ = nullptr;
    std::map<std::string, std::shared_ptr<File>> files_;
    uint64_t cutPoint_ = 0;
    uint64_t operations_ = 0;
    uint64_t syncs_ = 0;
    // Not reset by restore(), so a temporary file's name is never used twice.
    uint64_t temporaries_ = 0;
    bool off_ = false;
};

}  // namespace testing_support
