/*
 * Runs the full App headless in a chosen scene, so that a menu test can press buttons or the back
 * key, advance frames and look at objects by path. start() builds the App on a temporary data
 * directory and turns quitting into a counter, and TearDown drops the App, the hooks and the
 * directory in that order. Pointers from at() must not be kept across another start().
 */
#pragma once
// The game as it runs (App with every engine system) started in one of its scenes, for the menu tests.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/os/OsServices.h"

class MenuScene : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        // The quit hook captures this fixture, so it must be gone before the fixture is destroyed.
        OsServices::setQuitHook({});
        OsServices::setUrlHook({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir(), ec);
    }
    static std::filesystem::path dataDir() {
        return std::filesystem::temp_directory_path() / ("mrt-menus-" + std::to_string(::getpid()));
    }
    void start(const std::string& scene, int mode = 0) {
        app.reset();
        quits = 0;
        Log::clear();
        Options o;
        o.headless = true;
        o.scene = scene;
        o.mode = mode;
        o.seed = 3;
        o.dataDir = dataDir().string();
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->start()) << (Log::tail().empty() ? "" : Log::tail().back());
        OsServices::setQuitHook([this] { ++quits; });
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    /// One frame with the back key (Escape, gamepad B) down.
    void backKey() {
        world().input().backPressed = true;
        frames(1);
    }
    World& world() { return app->world(); }
    Object* at(const std::string& path) { return world().find(path); }
    // A path that does not exist counts as not shown, so a misspelt one passes a check for hidden.
    bool shown(const std::string& path) {
        Object* o = at(path);
        return o && o->activeInHierarchy();
    }
    bool dialogOpen() { return shown("ExitDialog/Panel"); }

    std::unique_ptr<App> app;
    int quits = 0;
};
