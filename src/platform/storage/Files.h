#pragma once
// The saved-data folder and the few file operations the game needs. Main thread only. Nothing here
// throws; every operation reports failure by its return value.
#include <cstddef>
#include <string>
#include <string_view>

namespace tp {

class Files {
public:
    // The folder that holds everything the game saves: the override if one is set, otherwise
    // $XDG_DATA_HOME/thumpalong (when XDG_DATA_HOME is an absolute path), otherwise
    // $HOME/.local/share/thumpalong. The folder is not created here; see createFolder().
    static std::string dataFolder();
    // Replaces the saved-data folder for the rest of the run (the app's --prefs DIR flag; tests).
    // An empty string returns to the default.
    static void setDataFolderOverride(std::string folder);
    // dataFolder() + "/" + name.
    static std::string inDataFolder(std::string_view name);

    // Creates the folder and any missing parents (mode 0700 for new ones). True when the folder
    // exists afterwards.
    static bool createFolder(const std::string& path);
    // Replaces the file with exactly `bytes`, or leaves the old file untouched: the bytes go to a
    // temporary file in the same folder, which is flushed to disk and then renamed over the
    // target; the folder entry is flushed too. A crash at any instant leaves either the old or
    // the new content, never a mix.
    static bool writeFileAtomic(const std::string& path, std::string_view bytes);
    // Reads the whole file into `out`. False (and `out` cleared) when the file cannot be read or is
    // larger than `maxBytes`, so a stray huge file cannot exhaust memory.
    static bool readFile(const std::string& path, std::string& out, std::size_t maxBytes = 64u << 20);
    // True when something (file or folder) exists at the path.
    static bool exists(const std::string& path);
};

} // namespace tp
