/*
 * Finds the files the local coach needs: a model named by path or hub name, and the engine binary
 * in the cache. locateModel tries the text as a file, then as a folder, then as a hub name, so an
 * existing local path wins over a cached model of the same name. Failures come back as text in the
 * result's error field, while found() fills in the successful results together with the license.
 */
#include "service/model_location.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#ifndef TORV_ENGINE_VERSION
#error "TORV_ENGINE_VERSION names the engine build (scripts/coach-engine.env)"
#endif

namespace torv::backend {

namespace fs = std::filesystem;

namespace {

bool isGguf(const fs::path& p) { return p.extension() == ".gguf"; }

// Hub names become folder names the way the fetch script writes them.
std::string cacheFolderName(const std::string& name)
{
    std::string out;
    for (const char c : name)
        out += c == '/' ? std::string("--") : std::string(1, c);
    return out;
}

// The fetch script records where a model came from beside it; a model of the user's own may
// have no record.
std::string recordedLicense(const fs::path& modelFile)
{
    std::ifstream in(modelFile.parent_path() / "model.json");
    if (!in)
        return {};
    // Exceptions are off, so broken JSON gives a discarded value, which is no object and ends as
    // an empty license.
    const auto record = nlohmann::json::parse(in, nullptr, false);
    if (!record.is_object() || !record.contains("license") || !record["license"].is_string())
        return {};
    const auto license = record["license"].get<std::string>();
    return license == "unknown" || license.size() > 100 ? std::string() : license;
}

ModelLocation found(const fs::path& file, std::string name)
{
    return {file.string(), std::move(name), {}, recordedLicense(file)};
}

} // namespace

std::string torvaneCacheDir()
{
    // A variable that is set but empty counts as unset, here and for HOME; with neither the result
    // is empty.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0')
        return (fs::path(xdg) / "torvane").string();
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return (fs::path(home) / ".cache" / "torvane").string();
    return {};
}

ModelLocation locateModel(const std::string& nameOrPath, const std::string& cacheDir)
{
    std::error_code ec;
    const fs::path given(nameOrPath);
    if (fs::is_regular_file(given, ec)) {
        if (!isGguf(given))
            return {{}, {}, nameOrPath + " is not a GGUF model file", {}};
        return found(given, given.stem().string());
    }
    if (fs::is_directory(given, ec)) {
        std::vector<fs::path> files;
        // Subfolders are not searched. A folder that cannot be opened gives no entries, so it is
        // reported as holding 0 GGUF files.
        for (const auto& entry : fs::directory_iterator(given, ec))
            if (entry.is_regular_file() && isGguf(entry.path()))
                files.push_back(entry.path());
        if (files.size() != 1) {
            return {{},
                    {},
                    "the folder " + nameOrPath + " holds " + std::to_string(files.size()) +
                        " GGUF files; name the file",
                    {}};
        }
        return found(files.front(), given.filename().string());
    }
    // A hub name has exactly one slash, not in front, and does not begin with a dot: "owner/name"
    // passes, while "./name" and "a/b/c" are reported as missing paths.
    const auto slash = nameOrPath.find('/');
    const bool hubName = slash != std::string::npos && slash > 0 && nameOrPath[0] != '/' &&
                         nameOrPath[0] != '.' &&
                         nameOrPath.find('/', slash + 1) == std::string::npos;
    if (!hubName)
        return {{}, {}, "no model file or folder at " + nameOrPath, {}};
    const auto cached = fs::path(cacheDir) / "models" / cacheFolderName(nameOrPath) / "model.gguf";
    if (!fs::is_regular_file(cached, ec)) {
        return {{},
                {},
                "the model " + nameOrPath +
                    " has not been downloaded yet (scripts/fetch-coach-model " + nameOrPath + ")",
                {}};
    }
    return found(cached, nameOrPath);
}

std::string defaultEngineBinary(const std::string& cacheDir)
{
    // The version is fixed when the server is built, so an engine fetched for another version is
    // not picked up.
    return (fs::path(cacheDir) / "engine" / TORV_ENGINE_VERSION / "bin" / "llama-server").string();
}

} // namespace torv::backend
