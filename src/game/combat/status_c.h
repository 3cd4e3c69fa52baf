#pragma once
// Combat statistics of a fighting creature (the dog, its allies, the enemy animals): damage and
// healing, death with its quest credit, experience and level-up, timed abnormal states and buffs.
//
// Contract: Start runs CalculateStatus and keeps the object tagged "Player"; the quest manager,
// GamePlay and PlayerStatus are read through their `ins` when used. There is no per-frame work.
// Abnormal states and buffs are sequences owned by this component, so they stop with it; a second
// request for a state or buff in force is dropped. A disabled StatusC still answers the damage
// operations. Death may destroy this component's object at once (deathBody): callers must not
// touch the component after a damage operation or Death returns.
// The health bars, damage pop-ups, audio sources and player animation it reaches are optional:
// a step is skipped on an object that lacks the component.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb::game {

enum class Elementala { Normal = 0, Fire = 1, Ice = 2, Earth = 3, Lightning = 4 };
enum class AtkType { Physic = 0, Magic = 1 };

struct Resist {
    int poisonResist = 0;
    int silenceResist = 0;
    int webResist = 0;
    int stunResist = 0;
};

struct HiddenStat {
    bool doubleJump = false;
    int drainTouch = 0;
    int autoGuard = 0;
    int mpReduce = 0;
};

class StatusC : public Component {
  public:
    struct elem {
        std::string elementName;
        int effective = 100;
    };

    std::string characterName;
    int characterId = 0;
    int level = 1;
    int atk = 0;
    int def = 0;
    int matk = 0;
    int mdef = 0;
    int exp = 0;
    int maxExp = 100;
    int maxHealth = 0;
    int health = 0;
    int maxMana = 100;
    float mana = 100;
    int statusPoint = 0;
    int skillPoint = 0;
    bool dead = false;
    bool immortal = false;
    TemplateRef Popup;
    Ref<GameObject> mainModel;
    int addAtk = 0;
    int addDef = 0;
    int addMatk = 0;
    int addMdef = 0;
    TemplateRef deathBody;
    std::string DeathAnimation;
    std::string spawnPointName;
    int buffAtk = 0;
    int buffDef = 0;
    int buffMatk = 0;
    int buffMdef = 0;
    int weaponAtk = 0;
    int weaponMatk = 0;
    bool poison = false;
    bool iced = false;
    bool silence = false;
    bool web = false;
    bool stun = false;
    bool freeze = false;
    bool dodge = false;
    bool brave = false;
    bool barrier = false;
    bool mbarrier = false;
    bool faith = false;
    TemplateRef poisonEffect;
    TemplateRef silenceEffect;
    TemplateRef stunEffect;
    TemplateRef webbedUpEffect;
    // Clip names: legacy clips of mainModel, or animator states with useMecanim.
    std::string stunAnimation;
    std::string webbedUpAnimation;
    std::string icedUpAnimation;
    std::vector<elem> elementEffective = std::vector<elem>(5);
    Resist statusResist;
    Resist eqResist;
    Resist totalResist;
    HiddenStat hiddenStatus;
    bool useMecanim = false;
    std::string sendMsgWhenDead;

    void Start() override;

    std::string OnDamage(int amount, int element);
    std::string OnMagicDamage(int amount, int element);
    void Heal(int hp, int mp);
    void Death();
    void gainEXP(int gain);
    void LevelUp(int remainingEXP);
    void CalculateStatus();
    void ApplyAbnormalStat(int statId, float dur);
    void ApplyBuff(int statId, float dur, int amount);

    Sequence OnPoison(int hurtTime);
    Sequence OnSilence(float dur);
    Sequence OnStun(float dur);
    Sequence OnWebbedUp(float dur);
    Sequence OnIced(int hurtTime);
    Sequence OnBarrier(float dur, int amount);
    Sequence OnMagicBarrier(float dur, int amount);
    Sequence OnBrave(float dur, int amount);
    Sequence OnFaith(float dur, int amount);

    const std::string& lastPopDamage() const { return popDamage; }

  private:
    std::string damage(int amount, int element, int defence, bool disableOnDeath);
    bool inflicted(bool inForce, int resist);
    GameObject* spawn(const TemplateRef& t, bool ownRotation, bool parented);
    void destroyEffect(GameObject* effect);
    void playStateClip(const std::string& clip);
    void stopStateClip(const std::string& clip);
    Sequence buff(bool StatusC::*flag, int StatusC::*field, float dur, int amount);
    void deathOfPlayer();
    void deathOfAlly();
    void deathOfEnemy();
    bool killCounts() const;

    // The scene's quest manager and GamePlay are read through their `ins` at each use, which
    // also reads empty once they are gone.
    Ref<GameObject> player;
    std::string popDamage;
    bool inSequence_ = false;
    int derivedAtk_ = 0;   // the share of addAtk and addMatk that CalculateStatus last derived
    int derivedMatk_ = 0;  // a damage from our own sequence must not destroy it mid-run
};

}  // namespace pb::game
