#pragma once
// Downloads, once when it starts, the XML document that configures the ad layer (network lists
// per placement, identifiers, the test switch, the level ceiling, banner geometry, promotion
// links, the menu's store links) and hands every value to the ad controller and the promotion
// components. A failed download falls back to built-in lists and saved identifiers; a document
// that does not parse applies nothing.
//
// The document lives at baseUrl + package id + ".xml". Without a base address the game's own
// copy (content/ads/<package id>.xml, read with the rest of the content and handed over as
// localDocument) answers instead, in the next frame, so offline and headless runs have ads and
// stay repeatable; nothing else is ever read. The answer is applied only once the controller is
// live, so identifiers that arrive early are not lost.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace pugi {
class xml_document;
}

namespace pb::game {

// Splits at every comma, keeping empty items and blanks.
std::vector<std::string> splitList(const std::string& value);

class Reader : public Component {
  public:
    std::string url;
    std::vector<std::string> Adids;
    static inline std::shared_ptr<pugi::xml_document> xmlObj;
    std::string result;

    // Set by whoever places the reader (the runtime from the service settings).
    std::string baseUrl;
    std::optional<std::string> localDocument;  // null: none shipped

    // The promotion components take their links through these (store links, image links).
    static inline std::function<void(const std::vector<std::string>&, const std::vector<std::string>&)>
        promoLinks;
    static inline std::function<void(const std::vector<std::string>&, const std::vector<std::string>&)>
        iconLinks;

    void Start() override;
    void seturl();
    void SendRequest();
    void getIDs();
    // Parses and applies `text`; false, with nothing applied, when it is not well-formed XML.
    bool applyDocument(const std::string& text);

  private:
    Sequence WaitForRequest();
    void applyFallbacks();
    bool local_ = false;
};

}  // namespace pb::game
