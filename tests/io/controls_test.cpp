#include "io/controls.h"

#include "clock.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

namespace {

// Controls driven through the real per-frame loop of a runtime of the
// test's own, with injected events.
class ControlsTest : public RuntimeTest {
	protected:
		Controls& controls = runtime.controls;
		int frame(int milliseconds = 20, LoopType type = NORMAL_LOOP) {
			advanceTicks(milliseconds);
			return runtime.loop(type, NULL);
		}
};

TEST_F(ControlsTest, DefaultsFollowTheTable) {
	FrameClock clock;
	Controls fresh(clock);
	const int keys[CTRL_COUNT] = {273, 274, 276, 275, 32, 32, 308, 305, 13, 27, 290, 112, 121, 110};
	const int buttons[CTRL_COUNT] = {11, 12, 13, 14, 0, 0, 1, 3, 5, 4, 8, 9, 0, 0};
	for (int i = 0; i < CTRL_COUNT; i++) {
		EXPECT_EQ(fresh.getKey(i), keys[i]) << i;
		EXPECT_EQ(fresh.getButton(i), buttons[i]) << i;
	}
	const int axes[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(fresh.getAxis(i), axes[i][0]);
		EXPECT_EQ(fresh.getAxisDirection(i), axes[i][1]);
	}
	for (int i = 4; i < CTRL_COUNT; i++) EXPECT_EQ(fresh.getAxis(i), -1);
}

TEST_F(ControlsTest, HeldEnterRepeatsEveryTwoHundredMilliseconds) {
	pushKey(SDLK_RETURN, true);
	int presses = 0;
	std::vector<unsigned int> pressTimes;
	for (int i = 0; i < 30; i++) {
		ASSERT_EQ(frame(20), 0);
		if (controls.release(CTRL_ENTER)) pressTimes.push_back(runtime.clock.ticks);
	}
	presses = (int)pressTimes.size();
	// 600 ms of holding at 20 ms frames: pressed at once, then at the first
	// frame after each 200 ms.
	EXPECT_EQ(presses, 3);
	ASSERT_GE(pressTimes.size(), 2u);
	EXPECT_EQ(pressTimes[1] - pressTimes[0], 220u);

	// After a release, the held state reads false for the next 200 ms.
	EXPECT_FALSE(controls.getState(CTRL_ENTER));
}

TEST_F(ControlsTest, KeysHeldIntoANewScreenCountOnlyOnceLetGo) {
	pushKey(SDLK_RIGHT, true);
	pushKey(SDLK_SPACE, true);
	ASSERT_EQ(frame(), 0);
	ASSERT_TRUE(controls.getState(CTRL_RIGHT));
	controls.waitForRelease();
	// Held on through the new screen: never pressed, nor repeating.
	for (int i = 0; i < 20; i++) {
		ASSERT_EQ(frame(), 0);
		EXPECT_FALSE(controls.release(CTRL_RIGHT)) << i;
		EXPECT_FALSE(controls.getState(CTRL_JUMP)) << i;
	}
	EXPECT_EQ(controls.held() & (1u << CTRL_RIGHT), 1u << CTRL_RIGHT);
	// Let go and pressed again, it counts; the other key still waits.
	pushKey(SDLK_RIGHT, false);
	ASSERT_EQ(frame(), 0);
	EXPECT_FALSE(controls.getState(CTRL_RIGHT));
	pushKey(SDLK_RIGHT, true);
	ASSERT_EQ(frame(), 0);
	EXPECT_TRUE(controls.release(CTRL_RIGHT));
	EXPECT_FALSE(controls.getState(CTRL_JUMP));
	// A key not held when the screen began works at once.
	pushKey(SDLK_RETURN, true);
	ASSERT_EQ(frame(), 0);
	EXPECT_TRUE(controls.release(CTRL_ENTER));
}

TEST_F(ControlsTest, ReleaseBlanksTheHeldStateUntilTheRepeatTime) {
	pushKey(SDLK_ESCAPE, true);
	frame();
	ASSERT_TRUE(controls.release(CTRL_ESCAPE));
	for (int elapsed = 20; elapsed <= 200; elapsed += 20) {
		frame(20);
		EXPECT_FALSE(controls.getState(CTRL_ESCAPE)) << elapsed;
	}
	frame(1);
	EXPECT_TRUE(controls.getState(CTRL_ESCAPE));
}

TEST_F(ControlsTest, SharedKeysPressEveryControlOnThem) {
	pushKey(SDLK_SPACE, true);
	frame();
	EXPECT_TRUE(controls.getState(CTRL_JUMP));
	EXPECT_TRUE(controls.getState(CTRL_SWIM));
	pushKey(SDLK_SPACE, false);
	frame();
	EXPECT_FALSE(controls.getState(CTRL_JUMP));
	EXPECT_FALSE(controls.getState(CTRL_SWIM));

	// Buttons of yes and no default to 0, the jump button.
	pushButton(0, true);
	frame();
	for (int c : {CTRL_JUMP, CTRL_SWIM, CTRL_YES, CTRL_NO}) EXPECT_TRUE(controls.getState(c)) << c;
}

TEST_F(ControlsTest, AxisThresholdIsExclusive) {
	controls.setAxis(CTRL_LEFT, 0, false);
	struct {
			int value;
			bool left;
			bool right;
	} cases[] = {{-16384, false, false}, {-16385, true, false}, {16384, false, false}, {16385, false, true}, {0, false, false}};
	for (auto& c : cases) {
		pushAxis(0, c.value);
		frame();
		EXPECT_EQ(controls.getState(CTRL_LEFT), c.left) << c.value;
		EXPECT_EQ(controls.getState(CTRL_RIGHT), c.right) << c.value;
	}
}

TEST_F(ControlsTest, SetUpLoopsReportTheRawSource) {
	pushKey(SDLK_a, true);
	EXPECT_EQ(frame(20, SET_KEY_LOOP), SDLK_a);

	// The key-up is still taken in the set-up loop.
	controls.setKey(CTRL_FIRE, SDLK_a);
	pushKey(SDLK_a, true);
	frame();
	EXPECT_TRUE(controls.getState(CTRL_FIRE));
	pushKey(SDLK_a, false);
	EXPECT_EQ(frame(20, SET_KEY_LOOP), 0);
	EXPECT_FALSE(controls.getState(CTRL_FIRE));

	// A key press in the set-up loop leaves no control pressed.
	pushKey(SDLK_SPACE, true);
	EXPECT_EQ(frame(20, SET_KEY_LOOP), SDLK_SPACE);
	frame(20, SET_KEY_LOOP);
	EXPECT_FALSE(controls.getState(CTRL_JUMP));

	pushButton(2, true);
	EXPECT_EQ(frame(20, SET_JOYSTICK_LOOP), 0x102);
	pushAxis(1, 32767);
	EXPECT_EQ(frame(20, SET_JOYSTICK_LOOP), 0x301);
	pushAxis(1, -32768);
	EXPECT_EQ(frame(20, SET_JOYSTICK_LOOP), 0x201);
	// Inside the dead zone the axis updates states and reports nothing.
	pushAxis(1, 100);
	EXPECT_EQ(frame(20, SET_JOYSTICK_LOOP), 0);
}

TEST_F(ControlsTest, TypingLoopReportsKeysBeforeStatesChange) {
	pushKey(SDLK_RETURN, true);
	EXPECT_EQ(frame(20, TYPING_LOOP), 13);
	// The states were not recomputed in that frame...
	EXPECT_FALSE(controls.getState(CTRL_ENTER));
	// ...but the key is down, so the next frame shows it.
	EXPECT_EQ(frame(20, TYPING_LOOP), 0);
	EXPECT_TRUE(controls.getState(CTRL_ENTER));
}

TEST_F(ControlsTest, ReassigningClearsThatSource) {
	pushKey(SDLK_LALT, true);
	frame();
	ASSERT_TRUE(controls.getState(CTRL_FIRE));
	controls.setKey(CTRL_FIRE, SDLK_f);
	frame();
	EXPECT_FALSE(controls.getState(CTRL_FIRE));
	// Out-of-range controls are refused, not written.
	controls.setKey(CTRL_COUNT, 1);
	controls.setKey(-1, 1);
	EXPECT_FALSE(controls.getState(CTRL_COUNT));
	EXPECT_FALSE(controls.release(-1));
}

TEST_F(ControlsTest, APressLetGoBeforeTheFrameCountsOnce) {
	// Both events of a quick tap (or a slow frame) arrive before one loop().
	const struct {
			const char* source;
			void (*press)();
			void (*letGo)();
			int control;
	} taps[] = {
		{"key", [] { pushKey(SDLK_RETURN, true); }, [] { pushKey(SDLK_RETURN, false); }, CTRL_ENTER},
		{"button", [] { pushButton(5, true); }, [] { pushButton(5, false); }, CTRL_ENTER},
		{"axis", [] { pushAxis(1, 32767); }, [] { pushAxis(1, 0); }, CTRL_DOWN},
	};
	for (const auto& tap : taps) {
		tap.press();
		tap.letGo();
		frame();
		EXPECT_TRUE(controls.getState(tap.control)) << tap.source;
		EXPECT_TRUE(controls.release(tap.control)) << tap.source;
		EXPECT_FALSE(controls.release(tap.control)) << tap.source;
		// Once, not again after the repeat time.
		for (int elapsed = 20; elapsed <= 400; elapsed += 20) {
			frame();
			EXPECT_FALSE(controls.getState(tap.control)) << tap.source << " " << elapsed;
			EXPECT_FALSE(controls.release(tap.control)) << tap.source << " " << elapsed;
		}
	}

	// Held for its frame even when nobody takes the press.
	pushKey(SDLK_SPACE, true);
	pushKey(SDLK_SPACE, false);
	frame();
	EXPECT_TRUE(controls.getState(CTRL_JUMP));
	EXPECT_TRUE(controls.getState(CTRL_SWIM));
	frame();
	EXPECT_FALSE(controls.getState(CTRL_JUMP));
}

TEST_F(ControlsTest, ATapWhileBlankedShowsWhenTheRepeatTimeEnds) {
	pushKey(SDLK_RETURN, true);
	frame();
	ASSERT_TRUE(controls.release(CTRL_ENTER));
	pushKey(SDLK_RETURN, false);
	frame(100);
	// A second tap inside the 200 ms is not dropped, only held back.
	pushKey(SDLK_RETURN, true);
	pushKey(SDLK_RETURN, false);
	frame(50);
	EXPECT_FALSE(controls.release(CTRL_ENTER));
	frame(51);
	EXPECT_TRUE(controls.release(CTRL_ENTER));
	frame(300);
	EXPECT_FALSE(controls.release(CTRL_ENTER));
}

TEST_F(ControlsTest, ATapInTheTypingLoopConfirmsOnTheNextFrame) {
	pushKey(SDLK_RETURN, true);
	pushKey(SDLK_RETURN, false);
	EXPECT_EQ(frame(20, TYPING_LOOP), 13);
	EXPECT_EQ(frame(20, TYPING_LOOP), 0);
	EXPECT_TRUE(controls.release(CTRL_ENTER));
}

} // namespace
