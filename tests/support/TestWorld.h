#pragma once
// Shared helpers for tests: a world with the scene loader, and scene text loading that fails loudly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

/// Reads a fixture file from tests/ (path relative to the tests folder).
std::string readFixture(const std::string& relativePath);

/// The registered field names of a component class, in registration order; empty for an unknown class.
std::vector<std::string> registeredFieldNames(const std::string& type);

/// A fresh world per test, with the scene loader installed and the log cleared.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        world = std::make_unique<World>();
        SceneLoader::install(*world);
    }
    void TearDown() override { world.reset(); }

    /// Loads scene JSON text as the current scene; fails the test with the loader's message on a fault.
    void loadText(const std::string& json, const std::string& name = "test.json") {
        std::string error;
        ASSERT_TRUE(SceneLoader::loadText(*world, name, json, error)) << error;
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->frame(dt);
    }

    std::unique_ptr<World> world;
};
