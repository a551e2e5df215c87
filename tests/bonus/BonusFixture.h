#pragma once
// The bonus fixture: a platform of three toys (each with three parts), the timer with its two labels,
// the counters, banners and applause. Every instance is forgotten between cases.

#include <memory>
#include <string>
#include <vector>

#include "bonus/BonusAchievement.h"
#include "bonus/BonusPlatform.h"
#include "bonus/BonusTimerControl.h"
#include "bonus/CheckToyEnter.h"
#include "bonus/CollectionManager.h"
#include "bonus/ToyScoreController.h"
#include "audio/GoodSoundEffect.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundLog.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

class BonusFixture : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Store::resetMemory();
        BonusPlatform::instance.reset();
        BonusTimerControl::instance.reset();
        CheckToyEnter::instance.reset();
        BonusAchievement::instance.reset();
        ToyScoreController::instance.reset();
        CollectionManager::instance.reset();
        GoodSoundEffect::instance.reset();
        AudioDeviceDesc silent;
        silent.silent = true;
        world->ownSystem(std::make_unique<AudioSystem>(silent));
        SoundLog::clear();
    }
    void open() { loadText(readFixture("fixtures/bonus/bonus.json"), "bonus.json"); }

    BonusTimerControl& timer() { return *BonusTimerControl::instance.get(); }
    BonusPlatform& platform() { return *BonusPlatform::instance.get(); }
    CheckToyEnter& counters() { return *CheckToyEnter::instance.get(); }
    Object& toy(int i) { return *world->find("Platform/T" + std::to_string(i)); }
    Object& part(int toyIndex, size_t i) { return *toy(toyIndex).children()[i]; }
    std::string label(const char* path) { return world->find(path)->get<Text>()->getText(); }
    /// The toys shown in the scene, by fixture index.
    std::vector<int> shown() {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i)
            if (toy(i).activeInHierarchy()) out.push_back(i);
        return out;
    }
};
