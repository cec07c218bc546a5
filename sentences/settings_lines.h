#pragma once
// The settings part of the findings.
#include "file_reading/settings_findings.h"
#include "sentences/findings_section.h"

// "Settings, from Glide.ini in this folder:" and a line or two for each key.
FindingsSection settingsSection(const SettingsFindings& settings);
