// Mixed output, sample by sample, on the on-demand sink.
#include "SoundFixture.h"

#include "game/frame/KzExceptions.h"

#include <cmath>
#include <thread>

namespace {

constexpr int kFramesPer10Ms = 220; // 10 ms at 22050 Hz, rounded down
constexpr int kFrames = 441;        // 20 ms, whole

std::vector<int16_t> Repeat(int16_t value, size_t count) {
    return std::vector<int16_t>(count, value);
}

// Builds one side of the expected output from stretches in time order, such as 100 frames of a
// pattern and then 341 of silence.
std::vector<int16_t> Join(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The samples of a pattern sound: frame i is 1000 + i (left) and -1000 - i (right).
TvxPcm Pattern(int frames) {
    // Each frame has its own value, so a skipped, repeated or shifted frame shows up, and the
    // opposite signs reveal swapped sides. Above 31768 frames the values would no longer fit 16
    // bits.
    return Pcm16(
        2, 22050, frames, [](int i) { return static_cast<int16_t>(1000 + i); },
        [](int i) { return static_cast<int16_t>(-1000 - i); });
}

// The start is counted from the beginning of the sound, so PatternSide(0, 441, 441) begins at
// 1441.
std::vector<int16_t> PatternSide(int side, int from, int count) {
    std::vector<int16_t> out;
    for (int i = from; i < from + count; ++i) {
        out.push_back(static_cast<int16_t>(side == 0 ? 1000 + i : -1000 - i));
    }
    return out;
}

using KzSoundMixerTest = SoundTest;

TEST_F(KzSoundMixerTest, PlaysASampleFrameByFrameThenSilence) {
    WriteSound(60001, Pattern(100));
    Sound* sound = new Sound(60001, 0);
    sound->Play();
    const std::vector<int16_t> out = Render(20);
    // The output is interleaved, so 441 frames are 882 samples; Side picks out one of the two
    // channels.
    ASSERT_EQ(out.size(), 2u * kFrames);
    EXPECT_EQ(Side(out, 0), Join({PatternSide(0, 0, 100), Repeat(0, kFrames - 100)}));
    EXPECT_EQ(Side(out, 1), Join({PatternSide(1, 0, 100), Repeat(0, kFrames - 100)}));
}

TEST_F(KzSoundMixerTest, LoopedSoundWithAQueuedNextSoundRepeatsTheQueuedSound) {
    WriteSound(70001, Level(50, 1000));
    WriteSound(70002, Pattern(30));
    const std::vector<int16_t> b = PatternSide(0, 0, 30);
    std::vector<int16_t> expected = Repeat(1000, 50);
    // 50 frames of the first sound and 14 passes of 30 make 470, which are then cut back to 441.
    while (expected.size() < kFrames) {
        expected.insert(expected.end(), b.begin(), b.end());
    }
    expected.resize(kFrames);
    for (int streamed = 0; streamed < 2; ++streamed) {
        Sound* sound = new Sound(70001, streamed);
        // -1 repeats without end, yet the first sound is heard only once: the queued sound takes
        // over when that pass is done, and the looping then applies to it.
        sound->SetLoops(-1);
        sound->QueueNext(70002);
        sound->Play();
        EXPECT_EQ(Side(Render(20), 0), expected) << "streamed " << streamed;
        EXPECT_EQ(sound->IsPlaying(), 1);
        // An endless loop does not finish by itself, so it is deleted here; otherwise it would be
        // mixed into the next round.
        delete sound;
    }
}

TEST_F(KzSoundMixerTest, LoopCountGivesRepeatsAfterTheFirstPass) {
    WriteSound(60001, Level(40, 500));
    Sound* sound = new Sound(60001, 0);
    // Two repeats after the first pass make 3 x 40 = 120 frames.
    sound->SetLoops(2);
    sound->Play();
    EXPECT_EQ(Side(Render(20), 0), Join({Repeat(500, 120), Repeat(0, kFrames - 120)}));
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0); // not held: deleted at its end
}

TEST_F(KzSoundMixerTest, FadeToZeroWithStopEndsAndFreesTheSound) {
    WriteSound(60001, Level(22050, 10000));
    // Read before the sound is made, so that the comparison at the end shows all its blocks went
    // back to the pool.
    const uint32_t blocksBefore = KzSoundPool().BlocksInUse();
    Sound* sound = new Sound(60001, 0);
    sound->Play();
    sound->FadeTo(0.0, 10, 1);
    const std::vector<int16_t> left = Side(Render(20), 0);
    ASSERT_EQ(left.size(), static_cast<size_t>(kFrames));
    // The gain falls in a straight line from 1 at frame 0: frame 110 has 0.5 and gives 5000, frame
    // 219 has about 0.0045 and gives 45. From frame 220 on there is silence. The value is worked
    // out in double, narrowed to float and then rounded, because the comparison allows no
    // difference.
    for (int k = 0; k < kFramesPer10Ms; ++k) {
        const auto gain = static_cast<float>(1.0 + (0.0 - 1.0) * k / static_cast<double>(kFramesPer10Ms));
        ASSERT_EQ(left[k], static_cast<int16_t>(std::lrint(10000.0f * gain))) << "frame " << k;
    }
    EXPECT_EQ(std::vector<int16_t>(left.begin() + kFramesPer10Ms, left.end()),
              Repeat(0, kFrames - kFramesPer10Ms));
    // The pointer is still good here, since rendering only marks the end; the Service call below
    // deletes the sound.
    EXPECT_EQ(sound->IsPlaying(), 0);
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0);
    EXPECT_EQ(KzSoundPool().BlocksInUse(), blocksBefore);
    EXPECT_EQ(mgr->Mixer().BusyCount(), 0);
}

TEST_F(KzSoundMixerTest, TheFadeAskedForLastIsReadBackAndASetVolumeEndsIt) {
    WriteSound(60001, Level(22050, 10000));
    Sound* sound = new Sound(60001, 0);
    sound->Channel().keep = 1;
    sound->Play();
    KzSoundMixer& mixer = mgr->Mixer();
    const int index = sound->ChannelIndex();
    EXPECT_EQ(mixer.FadeOf(index).frames, 0) << "never faded";
    sound->FadeTo(0.25, 3000, 0);
    KzSoundMixer::Fade fade = mixer.FadeOf(index);
    EXPECT_EQ(fade.target, 0.25);
    // The length is kept in frames: 3000 ms at 22050 Hz are 66150.
    EXPECT_EQ(fade.frames, KzSoundMixer::FramesOf(3000));
    EXPECT_FALSE(fade.stopAtEnd);
    Render(20);
    EXPECT_EQ(mixer.FadeOf(index).frames, KzSoundMixer::FramesOf(3000)) << "its length, not what is left";
    sound->FadeTo(0.0, 500, 1);
    EXPECT_TRUE(mixer.FadeOf(index).stopAtEnd);
    // Setting a volume replaces the running fade and drops its stop as well, so the sound is not
    // ended later by a fade that was called off.
    sound->SetVolume(0.75);
    fade = mixer.FadeOf(index);
    EXPECT_EQ(fade.target, 0.75);
    EXPECT_EQ(fade.frames, 0);
    EXPECT_FALSE(fade.stopAtEnd);
    delete sound;
}

TEST_F(KzSoundMixerTest, KeptSoundOnlyStopsAtTheEndOfAFadeWithStop) {
    WriteSound(60001, Level(22050, 10000));
    Sound* sound = new Sound(60001, 0);
    sound->Channel().keep = 1;
    sound->Play();
    sound->FadeTo(0.0, 10, 1);
    Render(20);
    mgr->Service();
    ASSERT_EQ(mgr->SoundCount(), 1);
    EXPECT_EQ(sound->IsPlaying(), 0);
    // It stays silent until it is played again, from its start.
    EXPECT_EQ(Side(Render(20), 0), Repeat(0, kFrames));
    // The fade ended at 0.0, so the volume is raised again before the sound is started.
    sound->SetVolume(1.0);
    sound->Play();
    EXPECT_EQ(Side(Render(20), 0), Repeat(10000, kFrames));
    // Cleared before the final fade, the end of the fade frees it.
    sound->Channel().keep = 0;
    sound->FadeTo(0.0, 10, 1);
    Render(20);
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMixerTest, KeptSoundSurvivesItsEndAndStop) {
    WriteSound(60001, Level(100, 300));
    Sound* sound = new Sound(60001, 0);
    sound->Channel().keep = 1;
    sound->Play();
    Render(20);
    mgr->Service();
    ASSERT_EQ(mgr->SoundCount(), 1);
    sound->Play();
    EXPECT_EQ(Side(Render(20), 0), Join({Repeat(300, 100), Repeat(0, kFrames - 100)}));
    sound->Play();
    // Stop silences a kept sound but leaves the object. No Service call comes between, so it takes
    // effect at once.
    sound->Stop();
    ASSERT_EQ(mgr->SoundCount(), 1);
    EXPECT_EQ(Side(Render(20), 0), Repeat(0, kFrames));
    // Without the byte Stop deletes it.
    sound->Channel().keep = 0;
    // The deletion does not wait for Service either, and the pointer is dead from here on.
    sound->Stop();
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMixerTest, TheNinetySeventhSoundRaisesTooManySounds) {
    WriteSound(60001, Level(10, 100));
    std::vector<Sound*> sounds;
    for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
        // Every second sound is streamed, because cached and streamed sounds draw on the same
        // channels.
        sounds.push_back(new Sound(60001, i % 2));
    }
    const uint32_t blocks = KzSoundPool().BlocksInUse();
    EXPECT_THROW(new Sound(60001, 0), G2::TooManySounds);
    // This test writes no such resource, and still the full mixer is what gets reported: a channel
    // is claimed before the resource is looked up.
    EXPECT_THROW(Sound::SoundNamed("a0000d01.001"), G2::TooManySounds);
    // The failed attempts must not leave blocks of the pool in use.
    EXPECT_EQ(KzSoundPool().BlocksInUse(), blocks);
    // One deleted sound gives back one channel, which is enough for the next constructor to
    // succeed.
    delete sounds.back();
    sounds.back() = new Sound(60001, 0);
    EXPECT_EQ(mgr->SoundCount(), KzSoundMixer::kChannelCount);
}

struct GroupCase {
    const char* name;
    int setting;
    int32_t number; // 0: the speech sound
};

// Takes the parameter interface alone, since TestWithParam would bring in a second Test base
// beside that of SoundTest.
class KzSoundGroupVolume : public SoundTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(KzSoundGroupVolume, FiftyHalvesTheAmplitudeOfItsGroupOnly) {
    const GroupCase& c = GetParam();
    // All three resources are written for each case, though only one of them is played, so that
    // the cases differ in nothing but their row.
    WriteSound(60001, Level(22050, 1000));
    WriteSound(70001, Level(22050, 1000));
    WriteSpeech("a0000d01.001", Level(22050, 1000));
    Sound* sound = c.number != 0 ? new Sound(c.number, 0) : Sound::SoundNamed("a0000d01.001");
    sound->Play();
    EXPECT_EQ(Side(Render(20), 0), Repeat(1000, kFrames));
    profile.settings[c.setting] = 50;
    // A changed setting is not heard until the mixer is told to read the profile again.
    mgr->Mixer().RefreshVolumes();
    EXPECT_EQ(Side(Render(20), 0), Repeat(500, kFrames));
    EXPECT_EQ(Side(Render(20), 1), Repeat(500, kFrames));
    // Another group's setting changes nothing of it.
    const int other =
        c.setting == KzProfile::kVolumeGroup0 ? KzProfile::kVolumeGroup1 : KzProfile::kVolumeGroup0;
    // This is never the case's own group: group 0 is paired with group 1, and the other two with
    // group 0. If the 10 reached the sound, its level would fall below 500.
    profile.settings[other] = 10;
    mgr->Mixer().RefreshVolumes();
    EXPECT_EQ(Side(Render(20), 0), Repeat(500, kFrames));
}

// Sound 60001 belongs to group 0 and 70001 to group 1, while the named speech sound belongs to
// group 2.
INSTANTIATE_TEST_SUITE_P(Groups, KzSoundGroupVolume,
                         ::testing::Values(GroupCase{"Effects", KzProfile::kVolumeGroup0, 60001},
                                           GroupCase{"Music", KzProfile::kVolumeGroup1, 70001},
                                           GroupCase{"Speech", KzProfile::kVolumeGroup2, 0}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

TEST_F(KzSoundMixerTest, TheServiceStepTakesNewProfileVolumes) {
    WriteSound(60001, Level(22050, 1000));
    (new Sound(60001, 0))->Play();
    // RefreshVolumes is not called here, because Service reads the profile itself. 25 percent of
    // 1000 is 250.
    profile.settings[KzProfile::kVolumeGroup0] = 25;
    mgr->Service();
    EXPECT_EQ(Side(Render(20), 0), Repeat(250, kFrames));
}

TEST_F(KzSoundMixerTest, CompletionCallbackRunsInTheMainThreadServiceStep) {
    WriteSound(60001, Level(50, 100));
    struct Seen {
        int calls = 0;
        std::thread::id thread;
        void* source = nullptr;
    } seen;
    Sound* sound = new Sound(60001, 0);
    sound->Set(
        [](void* source, KzCallbackArg argument) {
            auto* s = reinterpret_cast<Seen*>(argument);
            ++s->calls;
            s->thread = std::this_thread::get_id();
            s->source = source;
        },
        reinterpret_cast<KzCallbackArg>(&seen));
    sound->Play();
    Render(100);
    EXPECT_EQ(seen.calls, 0); // the end is only marked by the mixer
    mgr->Service();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    // Only the address is compared; the sound was not kept, so it may already be deleted.
    EXPECT_EQ(seen.source, sound);
    // A second step must not report the same end again.
    mgr->Service();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMixerTest, ACallbackMayDeleteItsSoundAndStartAnother) {
    WriteSound(60001, Level(50, 100));
    WriteSound(60002, Level(50, 200));
    Sound* sound = new Sound(60001, 0);
    // The callback frees the very sound whose end is being handled and adds a new one, so Service
    // must not touch the old sound after the call and must cope with a set of sounds that changes
    // under it.
    sound->Set(
        [](void* source, KzCallbackArg) {
            delete static_cast<Sound*>(source);
            (new Sound(60002, 0))->Play();
        },
        0);
    sound->Play();
    Render(20);
    mgr->Service();
    ASSERT_EQ(mgr->SoundCount(), 1);
    EXPECT_EQ(Side(Render(20), 0), Join({Repeat(200, 50), Repeat(0, kFrames - 50)}));
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0);
}

TEST_F(KzSoundMixerTest, PlayAfterStartsAtTheExactFrame) {
    WriteSound(60001, Level(100, 700));
    Render(3); // the present time is not zero
    Sound* sound = new Sound(60001, 0);
    // 5 ms are 110.25 frames, cut to 110, and they count from the present time. A sound that still
    // waits for its start already counts as playing.
    sound->PlayAfter(5, 0);
    EXPECT_EQ(sound->IsPlaying(), 1);
    EXPECT_EQ(Side(Render(20), 0), Join({Repeat(0, 110), Repeat(700, 100), Repeat(0, kFrames - 210)}));
}

TEST_F(KzSoundMixerTest, PauseHoldsThePlaceAndResumeGoesOn) {
    WriteSound(60001, Pattern(1000));
    Sound* sound = new Sound(60001, 0);
    sound->Play();
    Render(20);
    sound->Pause();
    EXPECT_EQ(Side(Render(20), 0), Repeat(0, kFrames));
    // A paused sound also counts as playing. It goes on at frame 441 and not at 882, where it
    // would be if its time had run on during the pause.
    EXPECT_EQ(sound->IsPlaying(), 1);
    sound->Resume();
    EXPECT_EQ(Side(Render(20), 0), PatternSide(0, kFrames, kFrames));
}

TEST_F(KzSoundMixerTest, StreamedSoundPlaysLikeTheCachedOne) {
    // Longer than a stream's ring, at the lower rate in 8 bits.
    TvxPcm pcm;
    pcm.channels = 1;
    pcm.bits = 8;
    pcm.rate = 11025;
    for (int i = 0; i < 30000; ++i) {
        // 7 and 256 have no common factor, so each run of 256 frames passes through all byte
        // values.
        pcm.data.push_back(static_cast<uint8_t>((i * 7) & 0xFF));
    }
    WriteSound(70001, pcm);
    WriteSound(60001, pcm);
    Sound* streamed = new Sound(70001, 1);
    streamed->Play();
    std::vector<int16_t> fromStream;
    // 15 steps of 200 ms make 66150 frames, enough for the 60000 that this sound gives at 22050
    // Hz. The loader is settled before each step, so that the comparison does not depend on how
    // fast the stream is refilled.
    for (int step = 0; step < 15; ++step) {
        mgr->Mixer().SettleLoader();
        const std::vector<int16_t> out = Render(200);
        fromStream.insert(fromStream.end(), out.begin(), out.end());
    }
    mgr->Service();
    EXPECT_EQ(mgr->SoundCount(), 0);

    Sound* cached = new Sound(60001, 0);
    cached->Play();
    const std::vector<int16_t> fromCache = Render(3000);
    ASSERT_EQ(fromStream.size(), fromCache.size());
    EXPECT_EQ(fromStream, fromCache);
    // The whole sound was heard: 60000 frames, then silence.
    EXPECT_NE(fromCache[2 * 59999], 0);
    // Index 2 * n is the left sample of frame n, so this is the first frame past the end.
    EXPECT_EQ(fromCache[2 * 60000], 0);
}

TEST_F(KzSoundMixerTest, PositionalSoundIsPannedAndQuietensWithDistance) {
    WriteSound(60001, Level(22050, 1000));
    Sound* sound = new Sound(60001, 0);
    const KzVector right(15.0, 0.0, 0.0);
    // At 15 units to the right the sound has half its level, all of it on the right. Together with
    // 750 at 7.5 units and nothing at 31, the levels fit 1 - distance / 30.
    sound->SetPosition(&right, 0, 0, 0);
    sound->Play();
    std::vector<int16_t> out = Render(20);
    EXPECT_EQ(Side(out, 0), Repeat(0, kFrames));
    EXPECT_EQ(Side(out, 1), Repeat(500, kFrames));
    // The listener turns half round: the sound is on the left now.
    mgr->SetListenerMatrix(KzVector(), KzMatrix::RotationZ(M_PI));
    out = Render(20);
    EXPECT_EQ(Side(out, 0), Repeat(500, kFrames));
    EXPECT_EQ(Side(out, 1), Repeat(0, kFrames));
    // Straight ahead it is heard on both sides; out of reach, not at all.
    const KzVector ahead(0.0, 7.5, 0.0);
    // The new position is heard in the very next render, without a Service call in between.
    sound->SetPosition(&ahead, 0, 0, 0);
    out = Render(20);
    EXPECT_EQ(Side(out, 0), Repeat(750, kFrames));
    EXPECT_EQ(Side(out, 1), Repeat(750, kFrames));
    const KzVector far(0.0, 31.0, 0.0);
    sound->SetPosition(&far, 0, 0, 0);
    EXPECT_EQ(Side(Render(20), 0), Repeat(0, kFrames));
    // Switches off panning and distance together, so the full 1000 is back although the last
    // position was out of reach.
    sound->SetNonPositional();
    EXPECT_EQ(Side(Render(20), 0), Repeat(1000, kFrames));
}

TEST_F(KzSoundMixerTest, MusicChannelFadeLowersOnlyItsGroup) {
    WriteSound(60001, Level(22050, 1000));
    WriteSound(70001, Level(22050, 2000));
    (new Sound(60001, 0))->Play();
    Sound* music = new Sound(70001, 0);
    music->Play();
    // The first argument picks the group, and 1 is the group of sound 70001. A time of 0 applies
    // the level at once.
    mgr->FadeChannel(1, 0, 0.5, 0);
    EXPECT_EQ(Side(Render(20), 0), Repeat(2000, kFrames)); // 1000 + 2000 x 0.5
    mgr->FadeChannel(0, 0, 0.0, 0);
    EXPECT_EQ(Side(Render(20), 0), Repeat(1000, kFrames));
    // FadeAll works on top of the group levels and does not replace them: 1000 x 0 x 0.5 and 2000
    // x 0.5 x 0.5 add up to 500. Setting both groups to 0.5 would give 1500 instead.
    mgr->FadeAll(0.5, 0);
    EXPECT_EQ(Side(Render(20), 0), Repeat(500, kFrames));
}

TEST_F(KzSoundMixerTest, LoudSoundsAreClippedNotWrapped) {
    WriteSound(60001,
               Pcm16(
                   2, 22050, 22050, [](int) { return int16_t{30000}; }, [](int) { return int16_t{-30000}; }));
    (new Sound(60001, 0))->Play();
    (new Sound(60001, 0))->Play();
    // The two sounds add up to 60000 and -60000, which are held at the 16-bit limits. Wrapped
    // round they would come out as -5536 and 5536, a loud crackle.
    const std::vector<int16_t> out = Render(20);
    EXPECT_EQ(Side(out, 0), Repeat(32767, kFrames));
    EXPECT_EQ(Side(out, 1), Repeat(-32768, kFrames));
}

} // namespace
