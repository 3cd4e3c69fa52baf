#pragma once
// Built nav meshes kept on disk, one file per content key in a folder (`<data dir>/navcache`).
//
// Contract:
// - key() covers the geometry, the build settings and the file and Detour format versions: any
//   change there names another file, so a changed world is rebuilt, never patched.
// - load() trusts nothing: the file's size is checked before anything is read and its header
//   (format, key, length) before the rest is; its checksum must match, and every tile's Detour
//   data is checked structurally (counts, layout, every index Detour will follow) before it is
//   handed out. A refused file yields nullopt with the reason.
// - store() replaces the file atomically and keeps at most kMaxFiles files, dropping the oldest.
//   A cache that cannot be written is not an error for the game: store() returns the reason.
// - An empty folder path disables the cache.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/navigation/nav_mesh_geometry.h"
#include "platform/navigation/nav_mesh_settings.h"
#include "platform/navigation/nav_mesh_tiles.h"

namespace pb {

class NavMeshCache {
  public:
    // A village's mesh is some tens of kilobytes; a file far beyond any world is refused unread.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    static constexpr size_t kMaxFiles = 16;

    explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    bool enabled() const { return !folder_.empty(); }
    static uint64_t key(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
    std::filesystem::path fileFor(uint64_t key) const;

    // nullopt when there is no file (`problem` empty) or it was refused (`problem` says why).
    std::optional<NavMeshTiles> load(uint64_t key, std::string& problem) const;
    // Empty on success, else why the file could not be written.
    std::string store(uint64_t key, const NavMeshTiles& tiles) const;

    // The serialized form, exposed for tests of damaged files.
    static std::string encode(uint64_t key, const NavMeshTiles& tiles);
    static std::optional<NavMeshTiles> decode(uint64_t key, std::string_view bytes, std::string& problem);

  private:
    std::filesystem::path folder_;
};

}  // namespace pb
