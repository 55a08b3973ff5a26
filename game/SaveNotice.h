#pragma once
// When this run's changes cannot be saved (the store's file cannot be written: a read-only or
// full disk, something else in its place), the player is told once, in the game's own dialog
// and in the chosen language, as soon as a screen past the splash stands and a language has
// been chosen. Nothing happens while the store saves.
namespace save_notice {

// From the launch on: watches for the moment to show the notice.
void watch();
// The notice has been shown in this process.
bool shown();
// Forgets that it was shown (tests).
void reset();

constexpr const char* kTitleKey = "TEXT_PROGRESS_NOT_SAVED_TITLE";
constexpr const char* kMessageKey = "TEXT_PROGRESS_NOT_SAVED";

}  // namespace save_notice
