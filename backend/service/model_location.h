#pragma once
#include <string>

namespace torv::backend {

// The folder the model and engine fetch scripts fill: $XDG_CACHE_HOME/torvane, else
// ~/.cache/torvane.
std::string torvaneCacheDir();

// Where a model named on the command line is: a GGUF file, a folder holding exactly one, or a
// hub name ("owner/name") already fetched into the cache (models/owner--name/model.gguf).
struct ModelLocation {
    std::string file;  // empty when not found
    std::string name;  // what the engine calls it
    std::string error; // why it was not found, for the coach's error
    // From the model.json the fetch script writes beside the file; empty when there is none.
    std::string license;
};
ModelLocation locateModel(const std::string& nameOrPath, const std::string& cacheDir);

// The engine the fetch script builds for this version of the server.
std::string defaultEngineBinary(const std::string& cacheDir);

} // namespace torv::backend
