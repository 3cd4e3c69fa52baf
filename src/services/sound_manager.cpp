/*
 * Maps the name of a hit object to one of five clips and plays it on the AudioSource that Start
 * takes from the same object. soundFor does the matching and has no side effects; PlaySound calls
 * it and adds the checks for a missing source or clip.
 */
#include "services/sound_manager.h"

#include <initializer_list>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace pb::game {

static const bool registered =
    registerComponent<SoundManager>("SoundManager", [](TypeBuilder<SoundManager>& t) {
        t.field("MetalSound", &SoundManager::MetalSound)
            .field("WoodSound", &SoundManager::WoodSound)
            .field("GrassSound", &SoundManager::GrassSound)
            .field("BuildingHitSound", &SoundManager::BuildingHitSound)
            .field("CarHitSound", &SoundManager::CarHitSound)
            .op("PlaySound", &SoundManager::PlaySound);
    });

void SoundManager::Start() {
    ins = this;
    AS = gameObject().getComponent<AudioSource>();
}

void SoundManager::OnDestroy() {
    if (ins == this) ins = nullptr;
}

// The result points at a member of this manager, so it must not be kept longer than the manager
// lives.
const SoundRef* SoundManager::soundFor(std::string_view name) const {
    struct Set {
        std::initializer_list<std::string_view> words;
        const SoundRef* clip;
    };
    // The order matters: "StreetLight" holds "tree", and metal is tested before grass.
    const Set sets[] = {
        {{"Bench", "Chair", "Parasol", "firewood", "table", "welcome", "Cube"}, &WoodSound},
        {{"trash", "Sign", "LetterBox", "BeverageMachine", "Crate", "StreetLight"}, &MetalSound},
        {{"bush", "Maple", "flowerbed", "tree"}, &GrassSound},
        {{"Building"}, &BuildingHitSound},
        {{"Vehicle"}, &CarHitSound},
    };
    // The order of the sets decides, not the position in the name: "tree_Sign" gives MetalSound,
    // because the set with "Sign" is tried before the one with "tree".
    for (const Set& set : sets)
        for (std::string_view word : set.words)
            if (name.find(word) != std::string_view::npos) return set.clip;
    return nullptr;
}

void SoundManager::PlaySound(const std::string& objectName) {
    AudioSource* source = AS.get();
    if (!source) return;
    const SoundRef* clip = soundFor(objectName);
    // Null means that no set matched; empty means that the matching set has no clip assigned.
    if (!clip || clip->empty()) return;
    source->PlayOneShot(*clip);
}

}  // namespace pb::game
