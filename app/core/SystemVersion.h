#pragma once

#include "platform/ui/Application.h"

// Whether the phone system's version, read as a number, is at least 8.0 (the push
// registrations need it).
bool systemIsAtLeast8(const ui::Application& app);
