#pragma once
// The lending commands of a category window: lend and return the selected entries, the lending
// statistics, and the borrower list window. Each opens its dialogs for the one call and destroys
// them. InstallerPrets() hands them to the windows through the command registry (KvlRoutines.h).
class KvlClass;

void PreterEntrees(KvlClass *category);
void RendreEntrees(KvlClass *category);
void AfficherStatistiques(KvlClass *category);
// The borrower list window, modal; its only effect is the rewrite of the list on confirmation.
void OrganiserContacts();

void InstallerPrets();
