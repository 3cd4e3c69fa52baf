/*
 * Sets up an enemy's level and health once in Start, then follows its health in Update. Start
 * writes into the creature's StatusC and keeps a reference to it; Update only reads from it,
 * copying the figures and easing the slider.
 */
#include "game/combat/health_bar1.h"

#include "game/combat/status_c.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

static const bool registered = registerComponent<HealthBar1>("HealthBar1", [](TypeBuilder<HealthBar1>& t) {
    t.field("LevelText", &HealthBar1::LevelText)
        .field("_healthSlider", &HealthBar1::_healthSlider)
        .field("MaxLevel", &HealthBar1::MaxLevel)
        .field("level", &HealthBar1::level);
});

void HealthBar1::Start() {
    // The upper bound is excluded, so a MaxLevel of 2 still gives level 1, and 3 gives 1 or 2.
    level = MaxLevel > 1 ? engine().random().range(1, MaxLevel) : 1;
    if (LevelText) LevelText->setText(std::to_string(level));
    StatusC* s = gameObject().getComponentInParent<StatusC>();
    if (!s) return;
    stat_ = s;
    s->level = level;
    // Adds to the capacity set in content: 100 at level 3 becomes 130. Health is filled afterwards
    // so that it includes the bonus.
    s->maxHealth += kHealthPerLevel * level;
    s->health = s->maxHealth;
    s->atk = level;
    _currentHealth = s->health;
    _maxHealth = static_cast<float>(s->maxHealth);
}

void HealthBar1::Update() {
    if (!stat_) return;
    _currentHealth = stat_->health;
    _maxHealth = static_cast<float>(stat_->maxHealth);
    if (_currentHealth >= stat_->maxHealth || !_healthSlider) return;
    const float target = _maxHealth > 0 ? static_cast<float>(_currentHealth) / _maxHealth : 0.f;
    // With a fixed step of 0.02 s, t is 0.05: a fill of 1 heading for 0.5 goes to 0.975, then to
    // about 0.951, in ever smaller steps.
    const float t = kEase * engine().time().fixedDeltaTime;
    _healthSlider->setFillAmount(_healthSlider->fillAmount + (target - _healthSlider->fillAmount) * t);
}

}  // namespace pb::game
