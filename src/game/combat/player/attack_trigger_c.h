#pragma once
// The player's attack controller: melee combo hits, skill casts, the aimed attack point, the hurt
// reaction, the howl and the two special attacks of the display (fire ball 0, energy ball 1) with
// their unlock levels, charges ("AttackCount" + id) and cool-downs.
//
// Creation runs in Awake (set the fields first, as a scene file does); the quest manager is taken
// on the first frame. Timings are scaled game time.
//
// Howl: 0.25 s after the call, isHowling is set for 0.5 s of scaled game time (herding and
// patrolling animals read it). Deactivating the dog stops the howl's sequence, so OnDisable
// clears isHowling: a howl cut short never leaves animals hearing a howl that is over.
// For the same reason OnDisable ends a hit, cast or knock-back in progress (their flags would
// otherwise block every later attack) and hands back the motor control they had taken; a
// special attack's cool-down cut short goes on from its fill when the dog is enabled again.
//
// The animator path pauses after the last hit of a chain for the base layer's current clip
// length less 0.3 s (never below 0); the legacy path for the last hit's clip length.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/core/type_builder.h"

namespace pb::game {

class QuestManager;
class GamePlay;

// Movement rule while attacking.
enum class whileAtk { MeleeFwd = 0, Immobile = 1, WalkFree = 2 };
// Aiming rule of the attack point.
enum class AimType { Normal = 0, Raycast = 1 };

struct SkillSetting {
    std::string skillName;
    SpriteRef icon;
    TemplateRef skillPrefab;
    Ref<GameObject> AttackPoint;
    std::string skillAnimation;  // clip / animator state name
    int manaCost = 0;
    float castTime = 0.5f;
    float skillDelay = 0.3f;
    std::string description;
    TemplateRef castEffect;
    std::string sendMsg;
    whileAtk whileAttack = whileAtk::MeleeFwd;
};

class AttackTriggerC : public Component {
  public:
    struct AtkSound {
        std::vector<SoundRef> attackComboVoice = std::vector<SoundRef>(3);
        SoundRef magicCastVoice;
        SoundRef hurtVoice;
    };

    static inline AttackTriggerC* ins = nullptr;

    Ref<GameObject> mainModel;
    Ref<QuestManager> QM;
    Ref<GamePlay> gameplay;
    Ref<GameObject> attackPoint;
    Ref<GameObject> cameraZoomPoint;
    TemplateRef attackPrefab;
    bool useMecanim = true;
    whileAtk whileAttack = whileAtk::MeleeFwd;
    AimType aimingType = AimType::Normal;
    bool atkDelay = false;
    bool freeze = false;
    float attackSpeed = 0.15f;
    double nextFire = 0;
    float atkDelay1 = 0.1f;
    std::vector<std::string> attackCombo = std::vector<std::string>(3);
    float attackAnimationSpeed = 1;
    std::vector<SkillSetting> skill = std::vector<SkillSetting>(3);
    Ref<GameObject> SpecialAttack;
    // Set while an immobile hit runs; read by the obstruction detector.
    bool isAttacking = false;
    std::string hurt;
    std::string specialAttackAnimation;
    std::string HowlingAnimation;
    bool meleefwd = false;
    bool callMade = false;
    bool isCasting = false;
    int c = 0;
    int conCombo = 0;
    Ref<GameObject> Maincam;
    Ref<GameObject> OtherCam;
    TemplateRef MaincamPrefab;
    TemplateRef attackPointPrefab;
    int str = 0;
    int matk = 0;
    bool flinch = false;
    int skillEquip = 0;
    Vec3 knock{};
    AtkSound sound;
    Ref<GameObject> pet;
    Ref<GameObject> castEff;
    int currentAttackId = 0;
    bool isHowling = false;

    static constexpr float kMeleeDashSpeed = 5;
    static constexpr double kChainRestartPause = 0.5;
    static constexpr float kChainEndAnimatorTrim = 0.3f;
    static constexpr float kLockedInfoSeconds = 1.5f;
    static constexpr int kVideoCharges = 3;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }

    // Hurt reaction; called by attack objects that hit the dog.
    void Flinch(Vec3 dir);
    // A display button of a special attack (0 fire ball, 1 energy ball).
    void MagicAttack(int id);
    // A rewarded video for attacks was watched: 3 more charges of the attack that ran out.
    void watchVideoReward();
    // The video panel's close button: back to play without charges, so a player whom no video
    // reaches is not kept out of play for good.
    void CloseVideoPanel();
    // The howl button's operation.
    void Howl();
    void WhileAttackSet(int watk);

    Sequence AttackCombo();
    Sequence MeleeDash();
    Sequence MagicSkill(int s);
    Sequence KnockBack();
    Sequence attackDisabler(int id);
    Sequence Howling();

  private:
    QuestManager* qm() const;
    GameObject* spawn(const TemplateRef& t, const Vec3& at, const Quat& rotation, Transform* parent);
    void handOver(GameObject* attackObject);
    void setControl(bool on);
    void playVoice(const std::string& clip);
    void playState(const std::string& state);
    void aim();
    Sequence coolDown(int id, bool fresh);

    bool tookControl_ = false;
    std::array<bool, 2> coolingDown_{};
};

}  // namespace pb::game

namespace pb {
template <>
struct EnumNames<game::whileAtk> {
    static constexpr std::pair<game::whileAtk, const char*> values[] = {
        {game::whileAtk::MeleeFwd, "MeleeFwd"},
        {game::whileAtk::Immobile, "Immobile"},
        {game::whileAtk::WalkFree, "WalkFree"}};
};
template <>
struct EnumNames<game::AimType> {
    static constexpr std::pair<game::AimType, const char*> values[] = {{game::AimType::Normal, "Normal"},
                                                                       {game::AimType::Raycast, "Raycast"}};
};
}  // namespace pb
