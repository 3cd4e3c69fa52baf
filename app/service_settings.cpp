/*
 * Copies service settings from parsed JSON into a struct the caller owns, checking each value
 * before it is stored. A value that fails adds one line to the problem list and leaves its field
 * as it was, and reading goes on with the next key. A second call with another document lays that
 * one's valid values over the first.
 */
#include "app/service_settings.h"

namespace pb::app {
namespace {

bool httpAddress(const std::string& s) {
    // Empty passes, so a later document can clear an address set by an earlier one.
    return s.empty() || s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

}  // namespace

void readServiceSettings(const nlohmann::json& j, ServiceSettings& out, const std::string& where,
                         std::vector<std::string>& problems) {
    if (!j.is_object() || !j.contains("services")) return;
    const auto& s = j["services"];
    if (!s.is_object()) {
        problems.push_back(where + ": services: expected a record of service settings");
        return;
    }
    for (auto& [key, value] : s.items()) {
        const std::string at = where + ": services." + key + ": ";
        if (key == "analyticsUploadUrl" || key == "updateFeedUrl") {
            if (!value.is_string() || !httpAddress(value.get<std::string>()))
                problems.push_back(at + "expected an http or https address, or \"\"");
            else
                (key == "updateFeedUrl" ? out.updateFeedUrl : out.analyticsUploadUrl) =
                    value.get<std::string>();
        } else if (key == "adConfigUrl") {
            // The type check comes first because get<std::string>() throws on other types, and the
            // empty check keeps back() off an empty string.
            if (!value.is_string() || !httpAddress(value.get<std::string>()) ||
                (!value.get<std::string>().empty() && value.get<std::string>().back() != '/'))
                problems.push_back(at + "expected an http or https folder address ending in \"/\", or \"\"");
            else
                out.adConfigUrl = value.get<std::string>();
        } else if (key == "analyticsBatchSize") {
            // The range is tested in 64 bits before the value is read as int: 4294967316 is
            // refused here, though its low 32 bits are 20.
            if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 500)
                problems.push_back(at + "expected a whole number from 1 to 500");
            else
                out.analyticsBatchSize = value.get<int>();
        } else {
            problems.push_back(at + "not a service setting");
        }
    }
}

}  // namespace pb::app
