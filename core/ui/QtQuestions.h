#pragma once
// The real dialogs behind the question interface.

// Makes the real dialogs the answers of questions() (a test's scripted answers still win).
void installRealQuestions();
