/*
 * Builds each key's text once, through key::ordinary or key::extended, ready to pass to
 * ScriptedTerminal::press.
 */
#pragma once
// The texts of single keys, for scripts that mix keys.

#include <string>

#include "screen/keys.h"

// A namespace-scope const has internal linkage, so each source file including this gets its own
// copies, set before that file's later globals.
const std::string enterKey = key::ordinary(key::enter);
const std::string escKey = key::ordinary(key::escape);
const std::string backspaceKey = key::ordinary(key::backspace);
const std::string tabKey = key::ordinary(key::tab);
// Same text as pressExtended(key::f1) queues, so either call scripts the key.
const std::string f1Key = key::extended(key::f1);
const std::string f2Key = key::extended(key::f2);
const std::string homeKey = key::extended(key::home);
const std::string endKey = key::extended(key::end);
const std::string leftKey = key::extended(key::left);
const std::string rightKey = key::extended(key::right);
const std::string upKey = key::extended(key::up);
const std::string downKey = key::extended(key::down);
const std::string pageUpKey = key::extended(key::pageUp);
const std::string pageDownKey = key::extended(key::pageDown);
const std::string insKey = key::extended(key::insert);
const std::string delKey = key::extended(key::del);
