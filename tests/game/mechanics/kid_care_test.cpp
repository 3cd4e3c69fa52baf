/*
 * Runs the kid care screen from scripted touches: dragging an item onto the kid, the timed action
 * that follows, the stock and bars it depends on, and small helpers around it. CareWorld builds
 * the scene, and its drag() turns world positions into finger moves, one per frame. An item
 * reaching its zone makes KidCareSystem start or refuse an action; several tests call
 * PerformAction directly to leave the pointer out. Time limits are checked by stepping to just
 * before and just after them, in some tests at two frame lengths.
 */
#include <gtest/gtest.h>

#include "game/mechanics/deactivate_after_time.h"
#include "game/mechanics/drag_drop_script.h"
#include "game/mechanics/food_script.h"
#include "game/mechanics/kid_care_system.h"
#include "game/quests/quest_world.h"
#include "platform/animation/legacy_animation.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/physics2d/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {
namespace {

// The care screen in a few lines: a camera at z -10 over the plane z 0, the kid with its two
// drop zones, the three items, the bars, the counters with their hints and the effects.
struct CareWorld : test::QuestWorld {
    // Declared ahead of input, which is handed its address. The engine belongs to the base class
    // and so exists before these members are built.
    ScriptedInputSource source;
    Input input{engine, &source};
    Physics2DWorld physics{engine};
    Camera* cam = nullptr;
    KidCareSystem* care = nullptr;
    DragDropScript* bone = nullptr;
    DragDropScript* toy = nullptr;
    DragDropScript* sponge = nullptr;
    Image* hunger = nullptr;
    Image* mood = nullptr;
    // Filled in by counter() through its reference parameter.
    GameObject* bonesHint = nullptr;
    GameObject* toysHint = nullptr;

    explicit CareWorld(float frameStep = 1.f / 60.f) {
        // Has to be set before the first frame below, so that the whole run uses this frame
        // length.
        step = frameStep;
        GameObject& camera = engine.createObject("CareCam");
        camera.setTag("MainCamera");
        camera.transform().setPosition({0, 0, -10});
        cam = &camera.addComponent<Camera>();
        // A square picture gives x and y the same scale. At the plane z 0, ten units away, half
        // the picture is 10 * tan 30, about 5.77 units, so zones and items placed up to 4 units
        // out are in view.
        cam->pixelWidth = cam->pixelHeight = 1000;

        GameObject& screen = engine.createObject("CareSystem");
        care = &screen.addComponent<KidCareSystem>();
        zone("FoodZone", "ForFood", {0, 2, 0});
        zone("ToyZone", "ForToys", {0, 4, 0});
        bone = &item("Bone", Item_Type::Bones, {-4, -3, 0});
        toy = &item("Toy", Item_Type::Toy, {0, -3, 0});
        sponge = &item("Sponge", Item_Type::Wash, {4, -3, 0});
        // The loop goes over the addresses of the fields, so that each one is set to a hidden
        // object of its own.
        for (auto* effect : {&care->eatEffect, &care->joyEffect, &care->washEffect, &care->FoodDropEffect,
                             &care->ToyDropEffect, &care->BoneBeingEaten, &care->ToyBeingPlayedWith}) {
            GameObject& e = engine.createObject("Effect", &screen.transform());
            e.setActive(false);
            *effect = &e;
        }
        hunger = &engine.createObject("Hunger").addComponent<Image>();
        mood = &engine.createObject("Mood").addComponent<Image>();
        // Half full leaves room in both bars, so an action is refused for fullness only where a
        // test fills a bar itself.
        hunger->fillAmount = mood->fillAmount = 0.5f;
        care->Hunger = hunger;
        care->Mood = mood;
        care->BonesLeft = &counter("BonesLeft", bonesHint);
        care->ToysLeft = &counter("ToysLeft", toysHint);
        // counter() needs a place to put the hint. The pointer is dropped afterwards, while the
        // hint stays in the scene under its counter.
        GameObject* washHint = nullptr;
        care->WashLeft = &counter("WashLeft", washHint);
        // Toys and washes get their stock before the first frame. Bones stay at 0 until a test
        // asks for them with GiveReward(1), which brings four.
        care->ToysCount = 5;
        care->washCount = 5;
        frames(1);
    }
    void zone(const char* name, const char* tag, Vec3 at) {
        GameObject& z = engine.createObject(name);
        z.setTag(tag);
        z.transform().setPosition(at);
        z.addComponent<BoxCollider2D>().setTrigger(true);
    }
    // Position and sorting order are set before the script has its first frame, because they are
    // what the item returns to after a drag.
    DragDropScript& item(const char* name, Item_Type kind, Vec3 at) {
        GameObject& go = engine.createObject(name);
        go.transform().setLocalPosition(at);
        go.addComponent<SpriteRenderer>().sortingOrder = 1;
        auto& d = go.addComponent<DragDropScript>();
        d.item = kind;
        d.Draggable = true;
        return d;
    }
    // Returns the text for the caller to wire up and hands the hint back through the second
    // parameter, hidden so that a test can see it appear.
    Text& counter(const char* name, GameObject*& hint) {
        GameObject& go = engine.createObject(name);
        hint = &engine.createObject("Hint", &go.transform());
        hint->setActive(false);
        return go.addComponent<Text>();
    }
    Vec3 screenOf(const DragDropScript& d) const { return cam->worldToScreenPoint(d.transform().position()); }
    // A finger from the item to a world point, over `n` frames, then lifted.
    void drag(const DragDropScript& d, Vec3 to, int n = 10, bool lift = true) {
        // Both ends are turned into pixels before the touch begins, so the finger keeps to a
        // straight line although the item moves along with it. With n = 10 a frame covers a tenth
        // of the way. n has to be at least 1, or the finger stays where it began.
        const Vec3 from = screenOf(d);
        const Vec3 target = cam->worldToScreenPoint(to);
        source.beginTouch(0, {from.x, from.y, 0});
        frames(1);
        for (int i = 1; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            source.moveTouch(0, {from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t, 0});
            frames(1);
        }
        // Without the lift, finger 0 stays down. The caller has to end that touch before the next
        // drag, which uses the same finger.
        if (lift) {
            source.endTouch(0);
            frames(1);
        }
    }
    int order(const DragDropScript& d) const {
        return d.gameObject().getComponent<SpriteRenderer>()->sortingOrder;
    }
};

TEST(KidCare, StartTakesTheStockAndPrintsTheCountersAsFloats) {
    CareWorld w;
    EXPECT_EQ(KidCareSystem::ins, w.care);
    EXPECT_EQ(w.care->BonesCount, 0);
    // The first number is m_wash less the stock, so 0 - 5 prints as -5. With 7.5 and a stock of 3
    // the same sum gives the 4.5 further down.
    EXPECT_EQ(w.care->WashLeft->text, "-5 : 0");
    EXPECT_EQ(w.care->ToysLeft->text, "-5 : 0");
    EXPECT_EQ(w.care->BonesLeft->text, "") << "the bones counter is never written";
    w.care->m_wash = 7.5f;
    w.care->washCount = 3;
    w.care->UpdateStats();
    EXPECT_EQ(w.care->WashLeft->text, "4.5 : 7.5");
    // Negative zero loses its sign, and whole numbers print without a decimal point.
    EXPECT_EQ(floatText(-0.f), "0");
    EXPECT_EQ(floatText(0.1f), "0.1");
}

// Bones are refused by a full hunger bar, toys and washes by a full mood bar. The rows with the
// opposite bar at 1 show that it has no say.
TEST(KidCare, AnActionIsRefusedAtExactlyAFullBarAndRunsJustBelowIt) {
    struct Case {
        Item_Type kind;
        bool hungerBar;
        float fill;
        bool runs;
    } cases[] = {
        {Item_Type::Bones, true, 1, false},    {Item_Type::Bones, true, 0.999f, true},
        {Item_Type::Bones, false, 1, true},    {Item_Type::Toy, false, 1, false},
        {Item_Type::Toy, false, 0.999f, true}, {Item_Type::Wash, false, 1, false},
        {Item_Type::Wash, false, 0, true},     {Item_Type::Wash, true, 1, true},
    };
    for (const Case& c : cases) {
        CareWorld w;
        // Brings bones into stock, which the world starts without.
        w.care->GiveReward(1);
        (c.hungerBar ? w.hunger : w.mood)->fillAmount = c.fill;
        DragDropScript& obj = c.kind == Item_Type::Bones ? *w.bone
                              : c.kind == Item_Type::Toy ? *w.toy
                                                         : *w.sponge;
        w.care->PerformAction(c.kind, obj);
        EXPECT_EQ(w.care->inAction, c.runs) << static_cast<int>(c.kind) << " at " << c.fill;
        EXPECT_EQ(obj.gameObject().activeSelf(), !c.runs) << "a running action hides its item";
    }
}

TEST(KidCare, EachActionHoldsTheScreenForItsLengthAndUsesUpOneItemAtAnyStep) {
    struct Case {
        Item_Type kind;
        double seconds;
    } cases[] = {{Item_Type::Bones, 1}, {Item_Type::Toy, 4.7}, {Item_Type::Wash, 5.2}};
    for (float frameStep : {0.02f, 1.f / 60.f})
        for (const Case& c : cases) {
            CareWorld w(frameStep);
            w.care->GiveReward(1);
            DragDropScript& obj = c.kind == Item_Type::Bones ? *w.bone
                                  : c.kind == Item_Type::Toy ? *w.toy
                                                             : *w.sponge;
            const Vec3 start = obj.InitialPos;
            // Moved away from its start by hand, so that the return can be seen.
            obj.transform().setLocalPosition({1, 1, -2});
            w.care->PerformAction(c.kind, obj);
            EXPECT_EQ(obj.transform().localPosition(), start) << "the item goes back at once";
            // The two checks lie 0.05 s either side of the end, which for the bones means 0.95 s
            // and 1.05 s.
            w.seconds(c.seconds - 0.05);
            EXPECT_TRUE(w.care->inAction) << c.seconds << " at step " << frameStep;
            w.seconds(0.1);
            EXPECT_FALSE(w.care->inAction) << c.seconds << " at step " << frameStep;
            // Four bones, five toys and five washes less the one used make 13, whichever kind the
            // action took.
            EXPECT_EQ(w.care->BonesCount + w.care->ToysCount + w.care->washCount, 4 + 5 + 5 - 1);
            // For the bones this waits 1.9 s and arrives at 2.95 s, just before the item returns.
            // For the toy the value is negative, -1.8, but 4.75 s have already gone by, so the
            // item is back: it returned while its action was still running.
            w.seconds(3 - c.seconds - 0.1);
            EXPECT_EQ(obj.gameObject().activeSelf(), c.seconds > 3) << "the item is shown again after 3 s";
            w.seconds(0.1);
            EXPECT_TRUE(obj.gameObject().activeSelf());
        }
}

TEST(KidCare, TheCounterShowsMinusThreeAfterTwoWashesFromFive) {
    CareWorld w;
    for (int i = 0; i < 2; ++i) {
        w.care->PerformAction(Item_Type::Wash, *w.sponge);
        // Longer than the 5.2 s of a wash, since a second one begun during the first would be
        // refused.
        w.seconds(5.3);
    }
    EXPECT_EQ(w.care->washCount, 3);
    EXPECT_EQ(w.care->WashLeft->text, "-3 : 0");
}

TEST(KidCare, DraggingTheToyOntoTheKidPlaysAndAnotherDropMeanwhileIsRefusedAndGlidesBack) {
    CareWorld w;
    EXPECT_TRUE(w.input.simulateMouseWithTouches()) << "items report touches as the pointer";
    const Vec3 sponeStart = w.sponge->transform().localPosition();
    // The finger is kept down, which shows that reaching the zone starts the play without waiting
    // for a release.
    w.drag(*w.toy, {0, 4, 0}, 10, false);
    EXPECT_TRUE(w.care->inAction);
    EXPECT_FALSE(w.toy->gameObject().activeSelf());
    EXPECT_FALSE(w.care->ToyDropEffect->activeSelf()) << "the reset hides the drop highlight";
    w.source.endTouch(0);
    w.frames(1);

    // The sponge shares the toy's zone. The toy's 4.7 s have barely begun, so it arrives during a
    // running action.
    w.drag(*w.sponge, {0, 4, 0}, 10, false);
    EXPECT_EQ(w.order(*w.sponge), DragDropScript::kHeldOrder);
    EXPECT_TRUE(w.care->ToyDropEffect->activeSelf()) << "a usable item held shows the zone";
    // The item trails the finger, which moves 0.7 units in y per frame here, so the check allows a
    // small gap.
    EXPECT_NEAR(w.sponge->transform().localPosition().y, 4, 0.3f);
    EXPECT_FLOAT_EQ(w.sponge->transform().localPosition().z, DragDropScript::kDragZ);
    EXPECT_EQ(w.care->washCount, 5) << "refused while the toy is played with";
    EXPECT_TRUE(w.sponge->gameObject().activeSelf());
    w.source.endTouch(0);
    w.frames(1);
    EXPECT_FALSE(w.care->ToyDropEffect->activeSelf());
    w.seconds(2);
    EXPECT_LT(distance(w.sponge->transform().localPosition(), sponeStart), DragDropScript::kBackTolerance);
    EXPECT_EQ(w.order(*w.sponge), 1) << "its own order once back";
    // Together with the 2 s above this outlasts the toy's 4.7 s. The wash count still at 5 shows
    // that a refused action is not made up for later.
    w.seconds(3);
    EXPECT_EQ(w.care->ToysCount, 4);
    EXPECT_EQ(w.care->washCount, 5);
}

TEST(KidCare, AnItemUnderAScreenAwayFromTheOriginFollowsTheFinger) {
    CareWorld w;
    GameObject& stage = w.engine.createObject("Stage");
    // With the parent 100 units down, the ball's local (2, 1) is world (2, -99). The drag target
    // (-3, -102) is local (-3, -2), so mixing up the two spaces would put the ball far off.
    stage.transform().setPosition({0, -100, 0});
    w.cam->transform().setPosition({0, -100, -10});
    GameObject& go = w.engine.createObject("Ball", &stage.transform());
    go.transform().setLocalPosition({2, 1, 0});
    go.addComponent<SpriteRenderer>();
    auto& ball = go.addComponent<DragDropScript>();
    ball.Draggable = true;
    w.frames(1);
    // Twenty moves over five units keep each step in x to 0.25, so the ball is close behind when
    // the drag stops.
    w.drag(ball, {-3, -102, 0}, 20, false);
    // Within the 0.8 follow's lag of the last move, not off by the stage's 100 units.
    EXPECT_NEAR(go.transform().position().x, -3, 0.1f);
    EXPECT_NEAR(go.transform().position().y, -102, 0.1f);
    w.source.endTouch(0);
    w.seconds(2);
    EXPECT_LT(distance(go.transform().localPosition(), Vec3{2, 1, 0}), DragDropScript::kBackTolerance);
}

TEST(KidCare, ANonDraggableItemPutsBackTheSortingOrderItHad) {
    CareWorld w;
    GameObject& go = w.engine.createObject("Sign");
    go.addComponent<SpriteRenderer>().sortingOrder = 7;
    go.addComponent<BoxCollider2D>();
    auto& sign = go.addComponent<DragDropScript>();
    w.frames(1);
    EXPECT_FALSE(go.getComponent<Rigidbody2D>()) << "only draggable items get a body";
    const Vec3 at = w.cam->worldToScreenPoint(go.transform().position());
    w.source.beginTouch(0, {at.x, at.y, 0});
    w.frames(1);
    EXPECT_EQ(w.order(sign), DragDropScript::kHeldOrder);
    // At this distance 200 pixels are about 2.3 units, far enough that an item following the
    // finger would clearly have moved.
    w.source.moveTouch(0, {at.x + 200, at.y, 0});
    w.frames(1);
    EXPECT_EQ(go.transform().position(), Vec3{}) << "it does not drag";
    w.source.endTouch(0);
    w.frames(1);
    EXPECT_EQ(w.order(sign), 7);
}

TEST(KidCare, PickingAnItemWithNoneLeftShowsTheBonesHintForOneAndAHalfSeconds) {
    CareWorld w;
    // Shown by hand, to check that a pick also clears a hint left over from another item.
    w.toysHint->setActive(true);
    w.care->CheckWhatIsPickedOrDropped(Item_Type::Bones, false);
    EXPECT_TRUE(w.bonesHint->activeSelf());
    EXPECT_FALSE(w.toysHint->activeSelf());
    EXPECT_FALSE(w.care->FoodDropEffect->activeSelf());
    w.seconds(1);
    w.care->CheckWhatIsPickedOrDropped(Item_Type::Bones, false);  // keeps the first timing
    // That makes 1.55 s since the first pick. Had the second pick started the time again, the hint
    // would stay until 2.5 s.
    w.seconds(0.55);
    EXPECT_FALSE(w.bonesHint->activeSelf());
    w.care->ToysCount = 0;
    w.bonesHint->setActive(true);
    w.care->CheckWhatIsPickedOrDropped(Item_Type::Toy, false);
    EXPECT_FALSE(w.bonesHint->activeSelf()) << "a toy with none left only hides the hints";
    EXPECT_FALSE(w.care->ToyDropEffect->activeSelf());
    w.care->GiveReward(1);
    w.care->CheckWhatIsPickedOrDropped(Item_Type::Bones, false);
    EXPECT_TRUE(w.care->FoodDropEffect->activeSelf());
    // The second argument tells a drop (true) from a pick (false), so this call puts out the
    // highlight that the last one lit.
    w.care->CheckWhatIsPickedOrDropped(Item_Type::Bones, true);
    EXPECT_FALSE(w.care->FoodDropEffect->activeSelf());
}

TEST(KidCare, ARewardStoresFourUnderItsKeyAndAnIdOutsideZeroToThreeStoresNothing) {
    const char* keys[] = {"Cake", "Bone", "Milk", "Toy"};
    for (int id = -1; id <= 4; ++id) {
        CareWorld w;
        w.care->watchVideoToGetItems(id);
        // -9 is what comes back for an absent key, so it proves that nothing was written, not even
        // a 0.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(w.prefs.getInt(keys[k], -9), k == id ? 4 : -9) << id << " " << keys[k];
        EXPECT_EQ(w.care->BonesCount, id == 1 ? 4 : 0);
        // The toy reward leaves 4 and not 9, so it replaces the 5 the world set up. The bones
        // cannot show this, as they start from 0.
        EXPECT_EQ(w.care->ToysCount, id == 3 ? 4 : 5);
    }
}

TEST(KidCare, TheGuideStepsThroughItsHandsAndEndsWithCareStored) {
    CareWorld w;
    GameObject& panel = w.engine.createObject("GuidePnl");
    auto& text = w.engine.createObject("Text", &panel.transform()).addComponent<Text>();
    GameObject& mainCanvas = w.engine.createObject("Canvas");
    mainCanvas.setActive(false);
    w.care->GuidePnl = &panel;
    w.care->MainCanvas = &mainCanvas;
    w.care->instructions = {"Drag the bone to your pup.", "Play with the ball.", "Give it a wash."};
    for (int i = 0; i < 3; ++i) {
        GameObject& hand = w.engine.createObject("Hand" + std::to_string(i));
        hand.setActive(i == 0);
        w.care->HandIcons.push_back(&hand);
    }
    // A call raises step and then shows the text and hand of the new step, so the first one brings
    // up instructions[1]. At step 3 there is no entry left, and the call closes the guide instead.
    w.care->initiateTutorial();
    EXPECT_EQ(w.care->step, 1);
    EXPECT_EQ(text.text, "Play with the ball.");
    EXPECT_FALSE(w.care->HandIcons[0]->activeSelf());
    EXPECT_TRUE(w.care->HandIcons[1]->activeSelf());
    w.care->initiateTutorial();
    EXPECT_EQ(text.text, "Give it a wash.");
    w.care->initiateTutorial();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(w.care->HandIcons[2]->activeSelf());
    EXPECT_TRUE(mainCanvas.activeSelf());
    EXPECT_EQ(w.prefs.getInt("Care", 0), 1);
    w.care->initiateTutorial();
    EXPECT_EQ(w.care->step, 3) << "a hidden guide does not step";
}

TEST(KidCare, FoodStirsOnlyWhileCurrentQuestIsZeroOrAbsent) {
    for (int saved : {-1, 0, 2}) {
        CareWorld w;
        // A saved value of -1 leaves the key unwritten, which has to act like 0.
        if (saved >= 0) w.prefs.setInt("currentQuest", saved);
        GameObject& food = w.engine.createObject("Food");
        auto& anim = food.addComponent<LegacyAnimation>();
        // With automatic play off, a clip that is playing must have been started by the script.
        anim.playAutomatically = false;
        anim.clips = {{"Kang|IdleB", 1, true}};
        auto& script = food.addComponent<FoodScript>();
        GameObject& dog = w.engine.createObject("Dog");
        auto& body = dog.addComponent<BoxCollider>();
        w.frames(1);
        // Called by hand with a collider, so no physics contact has to be set up.
        script.OnTriggerEnter(body);
        EXPECT_FALSE(anim.isPlaying()) << "only the player stirs it";
        dog.setTag("Player");
        script.OnTriggerEnter(body);
        EXPECT_EQ(anim.isPlaying(FoodScript::kClip), saved <= 0) << saved;
    }
}

TEST(KidCare, DeactivateAfterTimeCountsFromTheFirstStartOnly) {
    for (float frameStep : {0.02f, 1.f / 60.f}) {
        test::QuestWorld w;
        w.step = frameStep;
        GameObject& go = w.engine.createObject("Sparkle");
        go.addComponent<DeactivateAfterTime>().DeactiveTime = 2;
        // 1.95 s here and 2.05 s below lie either side of the 2 s limit at both frame lengths.
        w.seconds(1.95);
        EXPECT_TRUE(go.activeSelf());
        w.seconds(0.1);
        EXPECT_FALSE(go.activeSelf());
        // Switching the object on again must not begin a new count. The 5 s that follow would
        // cover the limit twice over.
        go.setActive(true);
        w.seconds(5);
        EXPECT_TRUE(go.activeSelf());
    }
}

}  // namespace
}  // namespace pb::game
