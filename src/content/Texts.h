#pragma once

// Every text the player reads, by what it is for: the panels' layouts, the
// panels' messages, the share and the run controller's notices take them
// from here, written as shown.
// "Can you beat me?" and "OK" are read from outside as well: keep them as
// they are.
namespace bv::texts {

// --- the game's name, on the loading screen, the menu and the share card ---
inline constexpr char kGameTitle[] = "BREVANTO";

// --- main menu ---------------------------------------------------------------
inline constexpr char kMenuLevelPrefix[] = "Level ";  // and the level's number
// While a shared run waits to be raced, Play plays its level, not the player's.
inline constexpr char kMenuRaceLevelPrefix[] = "Race: Level ";
inline constexpr char kPlay[] = "PLAY";
inline constexpr char kMenuSettings[] = "Settings";
inline constexpr char kMenuVehicles[] = "Vehicles";
inline constexpr char kMenuFeedback[] = "Feedback";
inline constexpr char kMenuShare[] = "Share";
inline constexpr char kWebsite[] = "WEBSITE";

// --- settings ----------------------------------------------------------------
inline constexpr char kSettingsTitle[] = "SETTINGS";
inline constexpr char kSound[] = "Sound";
inline constexpr char kMusic[] = "Music";
inline constexpr char kClose[] = "CLOSE";

// --- the vehicle shop --------------------------------------------------------
inline constexpr char kVehiclesTitle[] = "VEHICLES";
inline constexpr char kRewardPrefix[] = "+";  // and the coins an advert gives
inline constexpr char kNotEnoughCoins[] = "You do not have enough coins to purchase this!";
inline constexpr char kWatchTillEnd[] = "Please watch the ad till end to get the reward!";

// --- the feedback form -------------------------------------------------------
inline constexpr char kFeedbackTitle[] = "FEEDBACK";
inline constexpr char kNameLabel[] = "Name";
inline constexpr char kNamePlaceholder[] = "Your name";
inline constexpr char kScoreLabel[] = "Score";
inline constexpr char kScorePlaceholder[] = "Your best score";
inline constexpr char kIdeaLabel[] = "Your idea";
inline constexpr char kIdeaPlaceholder[] = "What would make it better?";
inline constexpr char kSend[] = "SEND";
inline constexpr char kSending[] = "Sending...";
inline constexpr char kFeedbackNoInternet[] =
    "Please turn on mobile data or wifi to submit the form!";
inline constexpr char kFeedbackThanks[] = "Thank you for submitting your feedback!";
inline constexpr char kFeedbackNotSent[] =
    "Your feedback was not sent. Please check your connection and try again!";

// --- the run's HUD -----------------------------------------------------------
inline constexpr char kSpeed[] = "SPEED";
inline constexpr char kTapHint[] = "Tap to switch sides";
// Over the HUD while a recorded run plays back.
inline constexpr char kReplayMark[] = "REPLAY";
// A close call's floating praise, one drawn at random.
inline constexpr const char* kPraise[] = {"Close call!", "So close!", "Whoa!",
                                          "Nice!",       "Awesome!",  "Insane!"};

// --- pause, continue, alert, game over, level complete ----------------------
inline constexpr char kPausedTitle[] = "PAUSED";
inline constexpr char kResume[] = "RESUME";
inline constexpr char kSettingsButton[] = "SETTINGS";
inline constexpr char kHome[] = "HOME";
inline constexpr char kContinueTitle[] = "CONTINUE?";
inline constexpr char kContinueMessage[] = "Watch an ad to keep going";
inline constexpr char kContinue[] = "CONTINUE";
inline constexpr char kNoThanks[] = "No thanks";
inline constexpr char kOk[] = "OK";
inline constexpr char kGameOverTitle[] = "GAME OVER";
inline constexpr char kScoreCaption[] = "SCORE";
inline constexpr char kRestart[] = "RESTART";
inline constexpr char kShare[] = "SHARE";
inline constexpr char kLevelCompleteTitle[] = "LEVEL COMPLETE";
inline constexpr char kNext[] = "NEXT";
inline constexpr char kWatch[] = "WATCH";  // the run that ended, played back

// --- the share card and the share sheet ---------------------------------------
inline constexpr char kCardLevelPrefix[] = "LEVEL ";         // and the level's number
inline constexpr char kCardScorePrefix[] = "SCORE ";         // and the run's points
inline constexpr char kShareSubject[] = "Can you beat me?";  // also the sheet's title
// Followed by the game's web address in square brackets.
inline constexpr char kShareChallenge[] = "Install Brevanto and beat my score! ";
inline constexpr char kCopyText[] = "Copy text";
inline constexpr char kOpenFolder[] = "Open folder";
inline constexpr char kShareSheetClose[] = "Close";
inline constexpr char kSavedAsPrefix[] = "Saved as ";  // and the picture's path

// --- told once when the progress is not being saved -------------------------
inline constexpr char kNotSaving[] =
    "Your progress is not being saved: this device will not let the game store it (it may "
    "be full). Free some space, then start the game again.";
inline constexpr char kNotSavingElsewhere[] =
    "Your progress is not being saved: the game is open twice, and the other one keeps "
    "it. Close this one and play on in the other.";

// --- the developer console's alerts ------------------------------------------
inline constexpr char kClearingSaveData[] = "Clearing save data, game will quit in 3 seconds!";
inline constexpr char kClearSaveDataFailed[] =
    "The save data could not be cleared. Nothing was deleted.";

}  // namespace bv::texts
