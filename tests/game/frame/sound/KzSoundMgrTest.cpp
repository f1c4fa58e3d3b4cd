/*
 * Checks the sound manager from the loading of samples to the deletion of sounds, including
 * failures, waiting, following and releasing. Most tests write a resource, make a Sound, render
 * mixer output on demand and call Service, where finished sounds are deleted and completion
 * callbacks run. A Sound that is not kept may be gone after Service, so its pointer must not be
 * used from then on. The last two tests build their own surroundings, one to run whole game frames
 * and one to let a host output pull from its own thread.
 */
#include "SoundFixture.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "tests/game/frame/KzGameFixture.h"

#include <filesystem>

namespace {

using KzSoundMgrTest = SoundTest;

TEST_F(KzSoundMgrTest, GetSampleLoadsOnceAndKeepsTheEntry) {
    WriteSound(60001, Level(100, 5));
    KzSoundSample* first = mgr->GetSample(60001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Frames(), 100u);
    // A converted frame is two 16-bit samples, 4 bytes, so 100 frames take 400.
    EXPECT_EQ(mgr->Cache().Total(), 100 * 4);
    EXPECT_EQ(mgr->GetSample(60001), first);
    EXPECT_EQ(mgr->Cache().Count(), 1);
}

TEST_F(KzSoundMgrTest, CacheDropsTheOldestUnusedSamplesOverItsBudget) {
    for (int32_t n = 60001; n <= 60004; ++n) {
        WriteSound(n, Level(1000, 5)); // 4000 bytes each once converted
    }
    // Two samples fit and a third makes 12000. Loading 60003 pushes out 60002, because 60001 is
    // older but in use; loading 60004 pushes out 60003. That leaves 60001 and 60004 at 8000 bytes.
    mgr->Cache().SetBudget(10000);
    Sound* playing = new Sound(60001, 0); // in use: it stays
    mgr->GetSample(60002);
    mgr->GetSample(60003);
    mgr->GetSample(60004);
    std::vector<int32_t> held;
    for (KzListNode* node = mgr->Cache().First(); node != nullptr; node = node->Next()) {
        held.push_back(static_cast<KzSoundSample*>(node)->Number());
    }
    EXPECT_EQ(held, (std::vector<int32_t>{60001, 60004}));
    EXPECT_FALSE(mgr->Cache().OverBudget());
    delete playing;
}

TEST_F(KzSoundMgrTest, MissingSoundRaisesResNotFoundAndFreesTheChannel) {
    EXPECT_THROW(new Sound(60009, 0), Kz::ResNotFound);
    EXPECT_THROW(new Sound(60009, 1), Kz::ResNotFound);
    EXPECT_THROW(Sound::SoundNamed("a0000d09.001"), Kz::ResNotFound);
    try {
        // The constructor throws, so there is no object to delete. The path shows the number
        // padded to six digits.
        new Sound(60009, 0);
    } catch (const Kz::ResNotFound& e) {
        EXPECT_STREQ(e.Path(), "DATA\\SND\\060009.SND");
    }
    // Each failed attempt must give its channel back, or repeated failures would fill the mixer.
    EXPECT_EQ(mgr->Mixer().BusyCount(), 0);
}

TEST_F(KzSoundMgrTest, DamagedSoundRaisesFatal) {
    // This header is whole and promises 9 stereo 16-bit frames, 36 bytes, but only 2 bytes follow.
    // The second file is too short for a header and starts with another magic.
    WriteBytes(kKzResSound, "060001.SND",
               {'K', 'Z', 'S', 'N', 1, 0, 2, 16, 0x22, 0x56, 0, 0, 9, 0, 0, 0, 1, 2});
    WriteBytes(kKzResSound, "060002.SND", {'R', 'I', 'F', 'F'});
    for (int streamed = 0; streamed < 2; ++streamed) {
        EXPECT_THROW(new Sound(60001, streamed), Kz::Fatal);
        EXPECT_THROW(new Sound(60002, streamed), Kz::Fatal);
    }
    EXPECT_EQ(mgr->Mixer().BusyCount(), 0);
}

TEST_F(KzSoundMgrTest, AStreamWhoseFileShrinksEndsQuietly) {
    WriteSound(70001, Level(22050, 1000));
    Sound* sound = new Sound(70001, 1);
    // The header was already read when the sound was made, so the cut shows only when the data is
    // wanted. Even the frames still in the file are not heard: the stream gives silence and raises
    // nothing.
    std::filesystem::resize_file(scratch / "install/DATA/SND/070001.SND", 100);
    sound->Play();
    EXPECT_EQ(Side(Render(20), 0), std::vector<int16_t>(441, 0));
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMgrTest, NoManagerMeansNoSound) {
    mgr.reset();
    EXPECT_THROW(new Sound(60001, 0), KzNoSound);
}

TEST_F(KzSoundMgrTest, SpeechIsStreamedFromItsNamedResource) {
    WriteSpeech("a0000d01.001",
                Pcm16(1, 11025, 2, [](int i) { return static_cast<int16_t>(i == 0 ? 400 : 800); }));
    // The name is found in spite of its different case. Two frames at 11025 Hz become four: 400,
    // 400, 600, 800.
    Sound* speech = Sound::SoundNamed("A0000D01.001");
    speech->Play();
    const std::vector<int16_t> left = Side(Render(20), 0, 0, 5);
    EXPECT_EQ(left, (std::vector<int16_t>{400, 400, 600, 800, 0}));
}

TEST_F(KzSoundMgrTest, WaitForSoundServicesUntilTheEndAndGivesTheRecordBack) {
    WriteSound(60001, Level(2205, 100)); // 100 ms
    Sound* sound = new Sound(60001, 0);
    EXPECT_EQ(mgr->WaitForSound(sound), 0); // not playing: at once
    int calls = 0;
    const KzCallbackFn counter = [](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); };
    sound->Set(counter, reinterpret_cast<KzCallbackArg>(&calls));
    // Held, so that the sound can still be looked at after its end.
    sound->Channel().keep = 1;
    sound->PlayAfter(50, 0);
    // Nothing is rendered by the test here; the wait itself has to carry the sound through its 50
    // ms delay and 100 ms of play.
    EXPECT_EQ(mgr->WaitForSound(sound), 1);
    EXPECT_EQ(sound->IsPlaying(), 0);
    EXPECT_EQ(calls, 0); // the wait's own record took the end
    EXPECT_EQ(sound->Function(), counter);
    // Not held, it is deleted at its end; the wait still ends.
    sound->Channel().keep = 0;
    sound->Play();
    sound->FadeTo(0.0, 30, 1);
    // The fade stops the sound after 30 ms, and the wait must notice this without relying on a
    // sound that is deleted meanwhile.
    EXPECT_EQ(mgr->WaitForSound(sound), 1);
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMgrTest, FollowedObjectCarriesItsSoundAndTakesItAlong) {
    WriteSound(60001, Level(22050, 1000));
    struct Thing {
        KzVector position{15.0, 0.0, 0.0};
    } thing, other;
    Sound* follower = new Sound(60001, 0);
    // The first pointer is the key that DeleteSoundsFollowing looks for. The second is read again
    // in Service, so the position must stay alive while it is followed.
    follower->Follow(&thing, &thing.position);
    follower->Play();
    Sound* bystander = new Sound(60001, 0);
    bystander->Follow(&other, &other.position);
    bystander->Channel().keep = 1;
    // The bystander was never started, so only the follower is heard: 15 units to the right leave
    // half of 1000.
    EXPECT_EQ(Side(Render(20), 1), std::vector<int16_t>(441, 500));
    thing.position = KzVector(-15.0, 0.0, 0.0);
    mgr->Service();
    const std::vector<int16_t> out = Render(20);
    EXPECT_EQ(Side(out, 0), std::vector<int16_t>(441, 500));
    EXPECT_EQ(Side(out, 1), std::vector<int16_t>(441, 0));
    mgr->DeleteSoundsFollowing(&thing);
    EXPECT_EQ(mgr->SoundCount(), 1);
    mgr->DeleteSoundsFollowing(&other); // kept or not
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMgrTest, ReleaseAllStopsEverySoundAndDeletesThoseNotKept) {
    WriteSound(60001, Level(22050, 1000));
    Sound* kept = new Sound(60001, 0);
    kept->Channel().keep = 1;
    kept->Play();
    (new Sound(60001, 0))->Play();
    new Sound(60001, 1); // made, not started
    int calls = 0;
    kept->Set([](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); },
              reinterpret_cast<KzCallbackArg>(&calls));
    mgr->Mixer().ReleaseAll();
    EXPECT_EQ(Side(Render(20), 0), std::vector<int16_t>(441, 0));
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 1);
    EXPECT_EQ(kept->IsPlaying(), 0);
    EXPECT_EQ(calls, 0); // released, not played to the end
}

TEST_F(KzSoundMgrTest, ReleasedSoundPlaysOnToItsEnd) {
    WriteSound(60001, Level(100, 1000));
    Sound* playing = new Sound(60001, 0);
    playing->Channel().keep = 1;
    playing->Play();
    Sound* idle = new Sound(60001, 0);
    idle->Channel().keep = 1;
    // Release ends the hold although keep is 1: the sound plays out its 100 frames and the next
    // Service deletes it.
    mgr->Release(playing);
    mgr->Release(idle);
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 1); // the idle one goes at once
    std::vector<int16_t> expected(100, 1000);
    expected.push_back(0);
    EXPECT_EQ(Side(Render(20), 0, 0, 101), expected);
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0);
}

// The game's frame: the service step renders an on-demand sink by the frame
// time and runs completion callbacks there.
TEST(KzSoundService, TheFrameRunsCompletionCallbacks) {
    KzHeadless headless;
    // Declared before the game, so it is destroyed after it; the platform holds only a pointer.
    PlatNullAudio audio;
    headless.platform.audio = &audio;
    std::filesystem::create_directories(headless.dir / "install/DATA/SND");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxWriteSound(Level(441, 100), bytes, error)); // 20 ms
    ASSERT_TRUE(TvxWriteFile(headless.dir / "install/DATA/SND/060001.SND", bytes));
    KzGameHooks hooks;
    hooks.factories[kKzSoundMgr] = {KzCreateSoundMgr, KzDestroySoundMgr};
    hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
    hooks.soundService = KzSoundService;
    KzGame game(headless.platform, hooks);
    game.CreateManagers();
    ASSERT_NE(gKzSoundMgr, nullptr);
    int calls = 0;
    Sound* sound = new Sound(60001, 0);
    sound->Set([](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); },
               reinterpret_cast<KzCallbackArg>(&calls));
    sound->Play();
    game.Frame();
    // The clock moves only when told, and one step of 30 ms is longer than the 20 ms sound.
    headless.clock.Advance(30);
    game.Frame(); // 30 ms pass: the sound ends in the mixer
    headless.clock.Advance(30);
    game.Frame(); // and its end is handled here at the latest
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gKzSoundMgr->SoundCount(), 0);
    game.Shutdown();
    EXPECT_EQ(gKzSoundMgr, nullptr);
}

} // namespace

namespace {

// The host's output (SDL2's timer-driven driver, which needs no sound card)
// pulls from its own thread through the mixer thread; the end still reaches
// the game only in the service step.
TEST(KzSoundHostOutput, PullsThroughTheMixerThreadAndEndsInTheServiceStep) {
    // Must be set before the output is opened, because SDL chooses its driver then. It stays set
    // for the rest of the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    std::unique_ptr<PlatAudioOutput> host = PlatOpenHostAudio(why);
    if (!host) {
        GTEST_SKIP() << "no host sound output: " << why;
    }
    ScratchFolder scratch;
    PlatFileSystem files;
    files.SetInstallRoot(scratch / "install");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(TvxWriteSound(Level(2205, 100), bytes, error)); // 100 ms
    ASSERT_TRUE(TvxWriteFile(scratch / "install/DATA/SND/060001.SND", bytes));
    KzResourceMgr resources(files, nullptr, nullptr);
    // Set by hand, as no game creates the managers here. It points at a local object, so each way
    // out below clears it.
    gKzResourceMgr = &resources;
    {
        KzSoundMgr mgr(host.get(), nullptr);
        // An on-demand sink means that no other thread pulls the sound, which is the point of this
        // test. GTEST_SKIP returns from the function, so the global is cleared first.
        if (mgr.OnDemandSink() != nullptr) {
            gKzResourceMgr = nullptr;
            GTEST_SKIP() << "the host's output did not start";
        }
        int calls = 0;
        Sound* sound = new Sound(60001, 0);
        sound->Set([](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); },
                   reinterpret_cast<KzCallbackArg>(&calls));
        sound->Play();
        EXPECT_EQ(mgr.WaitForSound(sound), 1);
        // The wait puts its own record in place of this callback, so the counter stays at 0.
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(mgr.SoundCount(), 0);
        // Now counts frames, and all 2205 of the sound must have been pulled by its end.
        EXPECT_GE(mgr.Mixer().Now(), 2205);
    }
    gKzResourceMgr = nullptr;
}

} // namespace
