/*
 * Writes each lifecycle hook a component receives as "label.hook" into one shared log, so a test
 * can compare the order of calls across several probes.
 */
#pragma once
// A component that records every hook it gets, for lifecycle tests.

#include <string>
#include <vector>

#include "platform/core/Component.h"

// The static lives as long as the process, so entries from an earlier test remain until someone
// clears the log.
inline std::vector<std::string>& probeLog() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public Component {
public:
    Probe() = default;
    explicit Probe(std::string l) : label(std::move(l)) {}
    std::string label;
    void note(const char* hook) { probeLog().push_back(label + "." + hook); }
    void onCreate() override { note("create"); }
    void onActivate() override { note("activate"); }
    void onFirstFrame() override { note("first"); }
    void onFrame(float) override { note("frame"); }
    void onPhysicsStep(float) override { note("physics"); }
    void onDeactivate() override { note("deactivate"); }
    void onDestroy() override { note("destroy"); }
};
