#pragma once
// The script console: one command a line, the stable language of tests, benchmarks, tools and
// bug reports. See the README for the command set.

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class World;
class Object;
struct FieldInfo;
class Component;

class ScriptConsole {
public:
    /// Exit codes of a run.
    enum Status { kOk = 0, kExpectFailed = 1, kBadCommand = 2, kQuit = 3 };

    /// `stepFrame` runs one frame of the game (input already set on the world).
    ScriptConsole(World& world, std::function<void()> stepFrame, std::ostream& out, std::ostream& err);

    /// Runs every line of `in`; stops at the first bad command (2), failed expect (1) or `quit` (0).
    int run(std::istream& in, std::string_view source);
    /// Runs one line; returns its status.
    Status execute(std::string_view line, int lineNumber);

    /// More commands from other rooms ("sound log", "screenshot"): the handler gets the words after
    /// the name and returns its status, writing a message to err on a fault.
    using Command = std::function<Status(const std::vector<std::string>& args, ScriptConsole&)>;
    void addCommand(std::string name, Command c) { m_extra[std::move(name)] = std::move(c); }

    std::ostream& out() { return m_out; }
    std::ostream& err() { return m_err; }
    World& world() { return m_world; }
    int lineNumber() const { return m_line; }
    /// Writes "line N: MESSAGE" to err and returns kBadCommand.
    Status fail(const std::string& message);

    /// Reads a form: "Class.field", "PATH#Class.field", "store KEY", "active PATH". False with a
    /// message when it names nothing.
    bool readForm(const std::vector<std::string>& words, size_t& at, std::string& formText, std::string& value);

private:
    Status pointer(const std::vector<std::string>& w, int kind);
    Status wheelCommand(const std::vector<std::string>& w);
    Status getCommand(const std::vector<std::string>& w);
    Status setCommand(const std::vector<std::string>& w, std::string_view rawLine);
    Status expectCommand(const std::vector<std::string>& w);
    Status storeCommand(const std::vector<std::string>& w, std::string_view rawLine);
    Status clickCommand(const std::vector<std::string>& w);
    bool screenPoint(const std::vector<std::string>& w, size_t at, Vec2& out);
    bool resolveField(const std::string& form, Component*& comp, const FieldInfo*& field);
    void step(int frames);

    World& m_world;
    std::function<void()> m_stepFrame;
    std::ostream& m_out;
    std::ostream& m_err;
    std::map<std::string, Command, std::less<>> m_extra;
    int m_line = 0;
    std::string m_message;
};
