#pragma once
// Where the services around the game reach out to, and how: addresses come from the project
// settings ("services" in content/project.json) and a --config file, whose values win; never
// from code. An empty address turns that service's network side off.
//
//   "services": {"analyticsUploadUrl": "https://...", "analyticsBatchSize": 20,
//                "updateFeedUrl": "https://...", "adConfigUrl": "https://.../ads/"}
// adConfigUrl is the folder of the ad configuration (ending in "/"); without it the game reads
// its own copy in content/ads/.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pb::app {

struct ServiceSettings {
    std::string analyticsUploadUrl;
    int analyticsBatchSize = 20;
    std::string updateFeedUrl;
    std::string adConfigUrl;
};

// Reads the "services" record of `j` (when present) into `out`; what is wrong goes to `problems`,
// each naming `where` and the key.
void readServiceSettings(const nlohmann::json& j, ServiceSettings& out, const std::string& where,
                         std::vector<std::string>& problems);

}  // namespace pb::app
