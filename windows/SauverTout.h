#pragma once
// Saves every open category, without confirmation, and shows each saved file's name in its
// window's caption and tab. A window whose save fails or is cancelled is left as it was and the
// next one is saved.
void SauverTout();
