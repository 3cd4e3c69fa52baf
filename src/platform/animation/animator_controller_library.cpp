/*
 * Turns controller names into parsed controllers and keeps each outcome in entries_. load is the
 * way in: the first request for a name runs read, which checks the name, the file and its size
 * before AnimatorController::parse sees the text, and the entry is stored whether or not a
 * controller came out. errors only looks into entries_, so it returns an empty list for a name
 * until load has run.
 */
#include "platform/animation/animator_controller_library.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pb {

namespace {

bool plainName(const std::string& name) {
    // The length limit applies to the bare name, before ".json" is added. "walk.v2" passes, while
    // "a..b" is refused although it holds no separator.
    if (name.empty() || name.size() > AnimatorController::kMaxNameLength ||
        name.find("..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-' || ch == '.' || ch == ' ';
    });
}

}  // namespace

AnimatorControllerLibrary::Entry AnimatorControllerLibrary::read(const std::string& name) const {
    Entry e;
    const std::string file = name + ".json";
    // This has to come before the path is built, because joining an absolute path with / would
    // replace directory_ altogether.
    if (!plainName(name)) {
        e.errors.push_back("animator controller \"" + name + "\": not a plain file name");
        return e;
    }
    const std::filesystem::path path = directory_ / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        e.errors.push_back(file + ": no animator controller file in " + directory_.string());
        return e;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        e.errors.push_back(file + ": cannot read: " + ec.message());
        return e;
    }
    // Checked before reading, so a huge file is never pulled into memory.
    if (size > AnimatorController::kMaxFileBytes) {
        e.errors.push_back(file + ": larger than " + std::to_string(AnimatorController::kMaxFileBytes) +
                           " bytes");
        return e;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open is caught here. An empty file is not an error at this point; it goes to the
    // parser as empty text.
    if (!in && !in.eof()) {
        e.errors.push_back(file + ": cannot read");
        return e;
    }
    e.controller = AnimatorController::parse(text.str(), file, e.errors);
    return e;
}

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::load(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) it = entries_.emplace(name, read(name)).first;
    return it->second.controller;
}

const std::vector<std::string>& AnimatorControllerLibrary::errors(const std::string& name) const {
    static const std::vector<std::string> kNone;
    auto it = entries_.find(name);
    return it == entries_.end() ? kNone : it->second.errors;
}

void AnimatorControllerLibrary::add(const std::string& name,
                                    std::shared_ptr<const AnimatorController> controller) {
    // Replaces a cached entry and its errors; callers already holding the former controller keep
    // it alive through their shared_ptr.
    entries_[name] = Entry{std::move(controller), {}};
}

std::vector<std::string> AnimatorControllerLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> AnimatorControllerLibrary::validateAll() {
    std::vector<std::string> out;
    for (const auto& name : names()) {
        // Names already in entries_ are not read again, so a controller given to add hides a file
        // of that name here.
        if (load(name)) continue;
        const auto& errs = errors(name);
        out.insert(out.end(), errs.begin(), errs.end());
    }
    return out;
}

}  // namespace pb
