#pragma once

// The shape of the campaign, shared by the profile and the game configuration: the profile
// keeps one chapter record per chapter of the configuration's campaign table.
inline constexpr int kCampaignChapters = 60;
inline constexpr int kLevelsPerChapter = 10;
inline constexpr int kStarsPerLevel = 3;
inline constexpr int kChestsPerChapter = 3;
