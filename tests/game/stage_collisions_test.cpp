// What the moving objects and the player do to each other: bumpers throw
// and push out, walkers wake, kill or are knocked out, crushers wake and
// kill; before and after the goal, alive and dying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/OvMath.h"
#include "game/Resources.h"
#include "game/StageMap.h"
#include "game/stage/Objects.h"
#include "tests/game/StageCellsFixture.h"

namespace {

using namespace Stage;
namespace MusicSlot = Game::MusicSlot;

bool Touch(float ax, float ay, float bx, float by) {
    // The player box against a bumper's box.
    return ax + 2.0f < bx + 38.0f && bx + 2.0f < ax + 38.0f && ay + 4.0f < by + 38.0f && by + 2.0f < ay + 40.0f;
}

class Collisions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OvMath::Initialize()); }

    Collisions() : objects(ObjectCount) { Reset(); }

    void Reset() {
        std::fill(objects.begin(), objects.end(), StageObject{});
        PlayState blank;
        std::memset(&blank, 0, sizeof blank);
        ps = NewPlayState(blank);
        sounds.Take();
    }
    // The player at (x, y) with the camera following it as the movement sets it.
    void PlayerAt(float x, float y) {
        ps.x = x;
        ps.y = y;
        ps.scrollX = x < 80.0f ? 0.0f : x - 80.0f;
    }
    StageObject& Put(int i, int kind, float x, float y, int anim = 0, int timer = 0) {
        StageObject& o = objects[(size_t)i];
        o = StageObject{x, y, 0, 0, 1, kind, timer, anim};
        return o;
    }
    void Hit() { ps = HitObjects(ps, objects.data()); }

    std::vector<StageObject> objects;
    PlayState ps;
    cellstest::SoundLog sounds;
};

// A walker on the player's centre, for every kind, spin, goal and death.
TEST_F(Collisions, KnockOutTable) {
    struct Case {
        bool canBeKnockedOut;  // kinds 17 to 19, or kind 20
        int spinSpeed, goalCounter, deathCounter;
        bool knockedOut;
        int deathAfter;
    };
    const Case cases[] = {
        {true, 0, 0, 0, false, 1},  {true, 0, 0, 5, false, 5},  {true, 0, 1, 0, false, 0},
        {true, 0, 1, 5, false, 5},  {true, 12, 0, 0, true, 0},  {true, 12, 0, 5, true, 5},
        {true, 12, 1, 0, true, 0},  {true, 12, 1, 5, true, 5},  {false, 0, 0, 0, false, 1},
        {false, 0, 0, 5, false, 5}, {false, 0, 1, 0, false, 0}, {false, 0, 1, 5, false, 5},
        {false, 12, 0, 0, false, 1}, {false, 12, 0, 5, false, 5}, {false, 12, 1, 0, false, 0},
        {false, 12, 1, 5, false, 5},
    };
    for (const Case& c : cases) {
        for (int kind : c.canBeKnockedOut ? std::vector<int>{17, 18, 19} : std::vector<int>{20}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " spin " << c.spinSpeed << " goal "
                                            << c.goalCounter << " dying " << c.deathCounter);
            Reset();
            PlayerAt(400, 198);  // centre (420, 220) on the walker's
            ps.spinSpeed = c.spinSpeed;
            ps.goalCounter = c.goalCounter;
            ps.deathCounter = c.deathCounter;
            StageObject& w = Put(0, kind, 400, 200, WalkerWalking);
            Hit();
            EXPECT_EQ(c.knockedOut ? WalkerKnockedOut : WalkerWalking, w.anim);
            EXPECT_EQ(c.deathAfter, ps.deathCounter);
            EXPECT_EQ(c.knockedOut ? std::vector<int>{MusicSlot::WalkerDefeated} : std::vector<int>{},
                      sounds.Take());
            EXPECT_EQ(400.0f, ps.x);  // a walker never moves the player
            EXPECT_EQ(198.0f, ps.y);
        }
    }
    EXPECT_EQ(0, sounds.notEffects);
}

TEST_F(Collisions, WalkerStatesOnContact) {
    struct Case {
        const char* what;
        int anim;
        int animAfter, deathAfter;
    };
    const Case cases[] = {
        // Near the player it is always within the wake range, so it wakes and
        // then counts as walking in the same call.
        {"asleep", WalkerAsleep, WalkerWalking, 1},
        {"walking", WalkerWalking, WalkerWalking, 1},
        {"knocked out", WalkerKnockedOut, WalkerKnockedOut, 0},
        {"falling out", 40, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        PlayerAt(400, 198);
        StageObject& w = Put(0, KindWalker, 400, 200, c.anim);
        Hit();
        EXPECT_EQ(c.animAfter, w.anim);
        EXPECT_EQ(c.deathAfter, ps.deathCounter);
    }
    // Only the centre box counts: a walker overlapping the player box alone
    // is harmless.
    Reset();
    PlayerAt(400, 198);
    Put(0, KindWalker, 400 + 23, 200, WalkerWalking);  // box from 425: the centre box ends there
    Hit();
    EXPECT_EQ(0, ps.deathCounter);
    objects[0].x = 400 + 22.5f;
    Hit();
    EXPECT_EQ(1, ps.deathCounter);
}

TEST_F(Collisions, WakeRanges) {
    // The camera at 1000; the player far below, touching nothing.
    struct Case {
        float fromCamera;
        bool wakes;
    };
    const Case walkers[] = {{-500, false}, {-480, false}, {-479.5f, true}, {-470, true},
                            {0, true},     {799.5f, true}, {800, false},   {1200, false}};
    for (const Case& c : walkers) {
        SCOPED_TRACE(c.fromCamera);
        Reset();
        ps.x = 1080;
        ps.y = 2000;
        ps.scrollX = 1000;
        StageObject& w = Put(0, KindHopper, 1000 + c.fromCamera, 100);
        Hit();
        EXPECT_EQ(c.wakes ? WalkerWalking : WalkerAsleep, w.anim);
        EXPECT_TRUE(sounds.Take().empty());
    }

    // Crushers wake within 120 pixels either side of the player's left edge,
    // at any height, once they have rested 120 frames.
    struct CrusherCase {
        const char* what;
        float fromPlayer;
        int anim, timer, goalCounter;
        bool wakes;
    };
    const CrusherCase crushers[] = {
        {"right, inside", 119.5f, CrusherAsleep, 120, 0, true},
        {"right, at the edge", 120, CrusherAsleep, 120, 0, false},
        {"left, inside", -199.5f, CrusherAsleep, 120, 0, true},
        {"left, at the edge", -200, CrusherAsleep, 120, 0, false},
        {"rested 119 frames", 0, CrusherAsleep, 119, 0, false},
        {"already dropping", 0, CrusherDropping, 120, 0, false},
        {"returning", 0, CrusherReturning, 120, 0, false},
        {"after the goal: silently", 0, CrusherAsleep, 120, 1, true},
    };
    for (const CrusherCase& c : crushers) {
        SCOPED_TRACE(c.what);
        Reset();
        PlayerAt(1000, 400);
        ps.goalCounter = c.goalCounter;
        StageObject& o = Put(0, KindCrusherUp, 1000 + c.fromPlayer, -300, c.anim, c.timer);
        Hit();
        EXPECT_EQ(c.wakes ? CrusherDropping : c.anim, o.anim);
        EXPECT_EQ(c.wakes && c.goalCounter == 0 ? std::vector<int>{MusicSlot::WakeUp} : std::vector<int>{},
                  sounds.Take());
        EXPECT_EQ(0, ps.deathCounter);
    }
}

TEST_F(Collisions, CrusherKillsInEveryStateButNotWithItsTop) {
    struct Case {
        const char* what;
        float playerY;
        int anim, goalCounter, deathCounter;
        int deathAfter;
    };
    // The crusher at (400, 200): its lethal part is y 218 to 280.
    const Case cases[] = {
        {"asleep", 210, CrusherAsleep, 0, 0, 1},
        {"dropping", 210, CrusherDropping, 0, 0, 1},
        {"landed", 210, CrusherLanded, 0, 0, 1},
        {"returning", 210, CrusherReturning, 0, 0, 1},
        {"touching only its top", 191, CrusherAsleep, 0, 0, 0},
        {"just into the lethal part", 191.5f, CrusherAsleep, 0, 0, 1},
        {"after the goal", 210, CrusherLanded, 1, 0, 0},
        {"already dying", 210, CrusherLanded, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        PlayerAt(420, c.playerY);
        ps.goalCounter = c.goalCounter;
        ps.deathCounter = c.deathCounter;
        Put(0, KindCrusherDown, 400, 200, c.anim, 0);
        Hit();
        EXPECT_EQ(c.deathAfter, ps.deathCounter);
    }
}

// Contacts need the object about the screen: -50 < x - scrollX < 690.
TEST_F(Collisions, OnlyObjectsNearTheScreenTouch) {
    struct Case {
        int kind;
        float fromCamera;
        bool touches;
    };
    const Case cases[] = {
        {KindIdle, -50, false},   {KindIdle, -49.5f, true},   {KindIdle, 689.5f, true},   {KindIdle, 690, false},
        {KindWalker, -50, false}, {KindWalker, -49.5f, true}, {KindWalker, 690, false},
        {KindCrusherDown, -50, false}, {KindCrusherDown, 689.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.fromCamera);
        Reset();
        // The player on the object, the camera placed by hand.
        ps.x = 1000;
        ps.y = 198;
        ps.scrollX = 1000 - c.fromCamera;
        Put(0, c.kind, 1000, 200, c.kind == KindWalker ? WalkerWalking : 0);
        Hit();
        const bool touched = c.kind == KindIdle ? ps.vy != 0.0f || ps.vx != 0.0f : ps.deathCounter == 1;
        EXPECT_EQ(c.touches, touched);
    }
}

// A bumper at (400, 200) throws the player at 8 pixels a frame away from its
// centre; from above or level it also steps the player out of itself.
TEST_F(Collisions, BumperThrowsAndPushesOut) {
    struct Case {
        const char* what;
        float x, y, vx, vy;
        bool jump;
        bool pushed;
        float endX, endY;  // where the player ends, NaN where only the side is checked
    };
    const float any = std::nanf("");
    const Case cases[] = {
        {"falling on it from above", 400, 170, 0, -3, false, true, 400, 162},
        {"running into its side, level", 370, 198, 3, 0, false, true, 364, 198},
        {"rising into it from below", 400, 230, 0, 2, false, false, 400, 230},
        {"into its side, a little low", 370, 200, 3, 0, false, false, 370, 200},
        // Before the vertical move the player was below the centre, after it
        // above: a jump under way measures from where the player is now.
        {"rising past its side, no jump", 370, 195, 0, 10, false, false, 370, 195},
        {"rising past its side, jumping", 370, 195, 0, 10, true, true, any, any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        PlayerAt(c.x, c.y);
        ps.vx = c.vx;
        ps.vy = c.vy;
        ps.jumpActive = c.jump ? 1 : 0;
        Put(0, KindIdle, 400, 200);
        Hit();
        // The throw, from the player's centre before this frame's moves.
        const double dx = (c.x - c.vx + 20.0) - 420.0;
        const double dy = 220.0 - ((c.jump ? c.y : c.y + c.vy) + 22.0);
        const double angle = std::atan2(dy, dx);
        EXPECT_NEAR(8.0 * std::cos(angle), ps.vx, 0.01);
        EXPECT_NEAR(8.0 * std::sin(angle), ps.vy, 0.01);
        EXPECT_EQ(std::vector<int>{MusicSlot::Bumper}, sounds.Take());
        EXPECT_EQ(!c.pushed, Touch(ps.x, ps.y, 400, 200));
        if (!std::isnan(c.endX)) {
            EXPECT_EQ(c.endX, ps.x);
            EXPECT_EQ(c.endY, ps.y);
        } else {
            // Stepped out along the throw, no further than one step past the edge.
            EXPECT_LT(ps.x + 38.0f, 402.0f);
            EXPECT_GT(ps.x + 38.0f, 402.0f - 1.0f);
            EXPECT_LT(ps.y, c.y);
        }
    }
    EXPECT_EQ(0, sounds.notEffects);
}

TEST_F(Collisions, LaterBumperDecidesTheThrowAndThePushOut) {
    // The player falls onto two bumpers side by side; each throws it in turn
    // and the later one in the table has the last word.
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left bumper first" : "right bumper first");
        Reset();
        PlayerAt(415, 170);
        ps.vy = -3;
        Put(leftFirst ? 0 : 1, KindIdle, 400, 200);
        Put(leftFirst ? 1 : 0, KindMoverAcross, 440, 200);
        Hit();
        EXPECT_EQ((std::vector<int>{MusicSlot::Bumper, MusicSlot::Bumper}), sounds.Take());
        const float laterX = leftFirst ? 440.0f : 400.0f;
        // Thrown up and away from the later bumper's centre, and out of it.
        EXPECT_GT(ps.vy, 0.0f);
        EXPECT_EQ(leftFirst, ps.vx < 0.0f);
        EXPECT_FALSE(Touch(ps.x, ps.y, laterX, 200));
    }
}

TEST_F(Collisions, BumpersAfterTheGoalAndWhileDying) {
    struct Case {
        const char* what;
        int goalCounter, deathCounter;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"playing", 0, 0, {MusicSlot::Bumper}},
        {"dying", 0, 30, {MusicSlot::Bumper}},
        {"after the goal: silent", 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        PlayerAt(400, 170);
        ps.vy = -3;
        ps.goalCounter = c.goalCounter;
        ps.deathCounter = c.deathCounter;
        Put(0, KindCircleClockwise, 400, 200);
        Hit();
        EXPECT_NEAR(8.0f, ps.vy, 1e-5f);
        EXPECT_EQ(162.0f, ps.y);
        EXPECT_EQ(c.sounds, sounds.Take());
        EXPECT_EQ(c.deathCounter, ps.deathCounter);
    }
    // Inactive objects and kinds outside the table touch nothing.
    Reset();
    PlayerAt(400, 198);
    Put(0, KindIdle, 400, 200).active = 0;
    Put(1, KindWalker, 400, 200, WalkerWalking).active = 2;
    Put(2, 23, 400, 200);
    Put(3, 0, 400, 200);
    Hit();
    EXPECT_EQ(0.0f, ps.vx);
    EXPECT_EQ(0.0f, ps.vy);
    EXPECT_EQ(0, ps.deathCounter);
    EXPECT_TRUE(sounds.Take().empty());
}

}  // namespace
