/*
 * Holds the program's built-in French messages as a table sorted by number and answers lookups by
 * number. find does a binary search over that table. defaultText returns an entry's text, or its
 * second text when variant 1 is asked for and there is one, and passes numbers absent from the
 * table to CausesEchec::Francais. contains and numbers cover both sources, so callers see one
 * numbered set. The table must stay in ascending order for the search to find its entries.
 */
#include "MessageTable.h"
#include "CausesEchec.h"

#include <algorithm>
#include <iterator>

namespace {

// One numbered default. The array holds only pointers to string literals, so entries live for the
// whole program and cost nothing until a lookup decodes them.
struct Entry
{
    // The lookup key. It must be unique and larger than the number before it, because find looks
    // only at the first entry whose number is not below the one asked for.
    int number;
    // Decoded by QString::fromUtf8 on every defaultText call, so accented letters must be UTF-8 in
    // the source; "\r\n" stays in the returned text as written.
    const char *text;    // UTF-8
    // Only entries 50 and 98 set it, and defaultText returns it for variant 1 alone.
    const char *second;  // second default of the key, or nullptr
};

// Sorted by number. "\r\n" marks a line break inside a message.
constexpr Entry kMessages[] = {
    {1, "C'est fait !", nullptr},
    {2, "Ce changement sera pris en compte lors de la prochaine ouverture de Korvalo", nullptr},
    {3, "Erreur lors de l'enregistrement des commentaires", nullptr},
    {4, "Veuillez entrer un nom", nullptr},
    {5, "Une colonne porte déjà le même nom veuillez en changer", nullptr},
    {6, "Veuillez selectionner une colonne à supprimer", nullptr},
    {7, "Cette colonne ne peut pas etre supprimée", nullptr},
    {8, "Etes vous sûr de vouloir supprimer la colonne sélectionnée et toutes les information qu'elle contient?", nullptr},
    {9, "Cette colonne ne peut pas etre renommée", nullptr},
    {10, "Veuillez entrer un nom", nullptr},
    {11, "Une colonne porte déjà le même nom veuillez en changer", nullptr},
    {12, "ok changement effectué", nullptr},
    {13, "Veuillez entrer un texte à rechercher", nullptr},
    {14, "Désolé rien n'a été trouvé", nullptr},
    {15, "veuillez selectionner deux colonnes existantes", nullptr},
    {16, "Veuillez selectionner deux colonnes differentes", nullptr},
    {17, "Le séparateur ne peut pas contenir le caractere  | ", nullptr},
    {18, "Le séparateur est vide. Continuer quand meme?", nullptr},
    {19, "Veuillez sélectionner une colonne", nullptr},
    {20, "Veuillez sélectionner une colonne existante", nullptr},
    {21, "Veuillez taper un nom pour la nouvelle colonne", nullptr},
    {22, "Veuillez taper quelquechose dans le champ Séparateur", nullptr},
    {27, "Voulez vous que l'image a ajouter soit renomée?", nullptr},
    {28, "Veuillez selectionner une imprimante", nullptr},
    {29, "Redimensionnez les colonnes, pour qu'elles tiennent sur une page.\r\n"
         "Pour ne pas imprimer une colonne donnez lui une taille nulle", nullptr},
    {30, "Veuillez entrer le nom de la personne à\r\nqui vous avez prêté les entrées selectionnées", nullptr},
    {31, "La colonne Prêté semble avoir disparu, l'action demandée ne peut pas être réalisée. "
         "Enregistrez la catégorie, fermez-la et ouvrez-la de nouveau : elle retrouve sa colonne Prêté.", nullptr},
    {32, "Certains CD sont deja pretés!! Doit-on remplacer le nom existant par le nouveau?", nullptr},
    {33, "Toutes les entrées selectionnées vous ont ete rendu?", nullptr},
    {34, "il faut selectionner au moins une colonne", nullptr},
    {43, "Pour que la recherche fonctionne correctement, veuillez enregistrer votre fichier.", nullptr},
    {44, "Recherche annulée", nullptr},
    {45, "Pour que la recherche tienne compte des modifications effectuées, veuillez enregistrer votre fichier.", nullptr},
    {46, "Veuillez selectionner un type pour votre fichier", nullptr},
    {47, "Erreur d'ouverture :", nullptr},
    {48, "Le fichier est deja ouvert :", nullptr},
    {49, "Erreur lors de l'ouverture : le fichier n'existe pas", nullptr},
    // First: kind detection of a category file; second: the table reader.
    {50, "Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl correcte",
         "Erreur lors de l'ouverture : le fichier n'est pas un fichier kvl valide"},
    {52, "Une erreur s'est produite pendant la décompression", nullptr},
    {53, "Une Colonne n'a pas de nom, donnez lui un nom ou supprimer là avant de poursuivre", nullptr},
    {54, "Il faut au moins une colone !", nullptr},
    {55, "La colone dependante n'a pas de nom", nullptr},
    {56, "Vous ne pouvez pas supprimer cette colonne", nullptr},
    {57, "Etes-vous sure de vouloir supprimer cette colonne", nullptr},
    {59, "Le fichier existe deja, voulez-vous le remplacer?", nullptr},
    {60, "Le fichier est en lecture seule. Continuer l'enregistrement?", nullptr},
    {61, "Le format que vous avez choisit ne permet pas de conserver les images. Donc si la catégorie que vous "
         "souhaitez enregistrer contient des images, elles seront perdues. Souhaitez-vous continuer l'enregistrement ?",
     nullptr},
    {62, "Erreur d'enregistrement !", nullptr},
    {63, "Rien n'a été enregistré", nullptr},
    {65, "Tous les champs sont vides. Veuillez rentrer au moins une information", nullptr},
    {68, "Le caractere  | est interdit, veuillez l'enlever", nullptr},
    {69, "Voulez-vous supprimer le texte suivant de la liste?", nullptr},
    {70, "Selectionnez un texte à supprimer", nullptr},
    {71, "Ouvrir une Categorie", nullptr},
    {72, "Enregistrer La Categorie Sous", nullptr},
    {74, "<vide>", nullptr},
    {75, "<perdu>", nullptr},
    {77, "Commentaires", nullptr},
    {78, "Coller", nullptr},
    {79, "Nouveau", nullptr},
    {80, "Editer une entrée", nullptr},
    {81, "Mettre à jour", nullptr},
    {82, "Ajouter une entrée", nullptr},
    {83, "Ajouter", nullptr},
    {84, "Dupliquer une colonne", nullptr},
    {85, "Options de recherche", nullptr},
    {86, "Valider", nullptr},
    {87, "Selectionnez dans quelles colonnes sera effectuée la recherche", nullptr},
    {88, "Prêter des Entrées", nullptr},
    {89, "Prêter les entrées sélectionnées", nullptr},
    {90, "Prêter les entrées dépendantes", nullptr},
    {91, "'%1' à été trouvé %2 fois", nullptr},
    {92, "Le fichier '%1' n'a pas été trouvé? \r\n"
         "Verrifiez qu'il est placé dans le même repertoire que l'application.", nullptr},
    {94, "%1 entrée(s)", nullptr},
    {95, "%1 selectionnée(s)", nullptr},
    {96, "Rechercher dans", nullptr},
    {97, "Rien n'a ete copié !", nullptr},
    // First: the help file is missing; second: lending with no entry selected.
    {98, "Fichier non trouvé", "Veuillez selectionner au moins une entree"},
    {99, "Attention, les modifications affecteront toutes les entrées sélectionnées !", nullptr},
    {100, "Editer de MULTIPLES entrées", nullptr},
    {102, "Copier Texte Préenregistré", nullptr},
    {103, "Sélectionnez quels textes vous voulez copier", nullptr},
    {104, "Le guide de Korvalo n'a pas pu être ouvert : aucun navigateur n'a répondu.\r\n"
          "Vous le trouverez ici : %1", nullptr},
    {120, "Le retour à la ligne est interdit, veuillez l'enlever", nullptr},
    {121, "Ce fichier n'est pas une image lisible :\r\n%1", nullptr},
    {122, "Ce fichier n'est pas un fichier ordinaire (tube, périphérique ou dossier) et ne peut pas servir d'image :\r\n%1", nullptr},
    {123, "Le nombre de copies doit être un nombre entier de 1 à 32767", nullptr},
    {140, "Le résultat n'a pas pu être affiché : aucun programme n'a répondu.\r\n"
          "Vous le trouverez ici : %1", nullptr},
    {150, "Copiez d'abord les entrées à coller (Ctrl+C), puis recommencez la copie par lot", nullptr},
    {160, "Voulez-vous enregistrer les changement dans cette catégorie?", nullptr},
    // The borrower list and its one-borrower dialog.
    {161, "Ajouter un Contact", nullptr},
    {162, "Editer un Contact", nullptr},
    {163, "Tapez le nom de votre contact", nullptr},
    {164, "Voulez-vous supprimer le contact selectionné?", nullptr},
    {165, "La liste des contacts n'a pas pu être enregistrée dans Korvalo.ini.", nullptr},
    {166, "Veuillez taper un nom", nullptr},
    {167, "Le nom existe déjà dans la liste, veuillez taper un autre nom", nullptr},
    {168, "Le nom et l'e-mail ne peuvent pas contenir le caractère \"|\".", nullptr},
    {169, "Le nom ne peut pas contenir \" - \" (espace, tiret, espace).", nullptr},
    // The lending statistics' report, block by block; a block starts with no blank, which a
    // language file would trim.
    {170, "Statistiques des prêts\r\nCatégorie : %1\r\nDate : %2\r\nColonne des prêts : %3\r\n"
          "Colonne dépendante : %4", nullptr},
    {171, "aucune", nullptr},
    {172, "[Total]\r\n  Nombre d'entrées(sans dépendance):%1\r\n  Nombre d'entrées pretées(dépendance):%2",
     nullptr},
    {173, "[%1]\r\n  Nb entrées prêtées(dépendance):%2\r\n  Date plus vieux prêt:%3\r\n  Date du plus récent:%4",
     nullptr},
    {174, "Choisissez un repertoire temporaire", nullptr},
    {175, "- pas dependant -", nullptr},
    // The comparison of two categories.
    {190, "Il faut selectionner deux categories", nullptr},
    {191, "Il faut selectionner deux categories differentes", nullptr},
    {192, "La première catégorie ne contient pas d'entrée.\r\nIl n'y a pas de comparaison à faire", nullptr},
    {193, "La deuxième catégorie ne contient pas d'entrée.\r\nIl n'y a pas de comparaison à faire", nullptr},
    {194, "Aucune difference ! les fichiers sont identiques", nullptr},
    {195, "Toutes les entrees du fichier \"%1\"  sont presentes dans le fichier \"%2\"", nullptr},
    {196, "Resultats: 2>1: %1 - 1>2: %2", nullptr},
    {197, "Il n'y a rien à imprimer", nullptr},
    {198, "entrées non présentes dans %1", nullptr},
    {199, "Parcourir : fichier %1", nullptr},
    {200, "Fichier KVL", nullptr},
    {201, "Il faut selectionner deux Colonnes", nullptr},
    {202, "Impossible de créer un dossier de travail dans %1", nullptr},
    {203, "Erreur inattendue", nullptr},
    // Printing: the failure, then its causes.
    {204, "Impossible d'imprimer : %1", nullptr},
    {205, "l'imprimante « %1 » n'est plus disponible", nullptr},
    {206, "le périphérique d'impression ne peut pas être ouvert", nullptr},
    {207, "une nouvelle page ne peut pas être commencée", nullptr},
    // An unknown command word, with a category window active.
    {208, "Rien", nullptr},
    // The print's question once the pages are laid out.
    {209, "Il y a %1 page(s) à imprimer\r\nPoursuivre l'impression?", nullptr},
    // The printer that prints into a PDF file, listed after the platform's printers.
    {210, "Fichier PDF", nullptr},
    // An encrypted category's password question: its title, then its prompt.
    {211, "Fichier Crypté", nullptr},
    {212, "Veuillez entrer le mot de passe!\n\nAvertissement : Si vous réenregistrez cette catégorie, le mot de passe "
          "ne sera pas concervé.", nullptr},
    {213, "Le plug-in \"%1\" a échoué", nullptr},
    // The line under msg18 in the merge's question.
    {214, "Le contenu des deux colonnes sera collé", nullptr},
    {215, "Texte à ajouter à la preselection", nullptr},
    // The export's save dialog: its title, then the name of its comma-separated type.
    {216, "Exporter", nullptr},
    {217, "CSV (séparateur virgule) (*.csv)", nullptr},
    {220, "Veuillez sélectionner au moins une entrée", nullptr},
    {221, "La colonne Prêté ne peut pas être fusionnée", nullptr},
    {222, "Copiez d'abord les entrées à coller (Ctrl+C), puis recommencez le collage", nullptr},
    // 230 to 253 and 257 to 259: the causes of failures and the archives' reasons
    // (core/base/CausesEchec.h), merged in below.
    // The "merge two categories" command, which does nothing else.
    {254, "Pas fait", nullptr},
    // The pre-recorded texts' list of a column that has none.
    {255, "...Aucune Info...", nullptr},
    // A plug-in's description in the plug-ins window: name, description, version, author, site, address.
    {256, "%1\r\n\r\nDescription : %2\r\n\r\nVersion : %3\r\n\r\nAuthor : %4\r\n\r\nWebsite : %5\r\n\r\nEmail : %6",
     nullptr},
    // The undo history: the Edit menu's items and the names of the steps they take back or do again.
    {300, "Annuler %1", nullptr},
    {301, "Rétablir %1", nullptr},
    {302, "Annuler", nullptr},
    {303, "Rétablir", nullptr},
    {304, "l'ajout d'une entrée", nullptr},
    {305, "l'ajout de %1 entrées", nullptr},
    {306, "la modification d'une entrée", nullptr},
    {307, "la modification de %1 entrées", nullptr},
    {308, "la suppression d'une entrée", nullptr},
    {309, "la suppression de %1 entrées", nullptr},
    {310, "le collage d'une entrée", nullptr},
    {311, "le collage de %1 entrées", nullptr},
    {312, "le dépôt d'une entrée", nullptr},
    {313, "le dépôt de %1 entrées", nullptr},
    {314, "la copie par lot d'une entrée", nullptr},
    {315, "la copie par lot de %1 entrées", nullptr},
    {316, "le changement d'image", nullptr},
    {317, "la modification des commentaires", nullptr},
    {318, "la modification des textes pré-enregistrés", nullptr},
    {319, "la modification des colonnes", nullptr},
    {320, "la fusion des colonnes %1 et %2", nullptr},
    {321, "la séparation de la colonne %1", nullptr},
    {322, "la duplication de la colonne %1", nullptr},
    {323, "le prêt d'une entrée", nullptr},
    {324, "le prêt de %1 entrées", nullptr},
    {325, "le retour d'une entrée", nullptr},
    {326, "le retour de %1 entrées", nullptr},
    {327, "le plug-in %1", nullptr},
    {328, "Le plug-in \"%1\" a changé des fichiers de la catégorie : ce changement ne peut pas être annulé, et "
          "l'historique des annulations de cette catégorie a été vidé.", nullptr},

    // 329–399: the undo history.
    {329, "La catégorie a été changée hors de l'historique des annulations : l'historique de cette catégorie a "
          "été vidé, pour que rien ne soit défait à tort. Le changement reste à enregistrer.", nullptr},
    {330, "Le fichier \"%1\" de la catégorie n'a pas pu être remis en place : la catégorie reste telle qu'elle "
          "était, et l'historique des annulations de cette catégorie a été vidé.", nullptr},
    {331, "Les étapes les plus anciennes de l'historique des annulations ont été oubliées, pour ménager la mémoire.",
     nullptr},
    {332, "La version précédente du fichier \"%1\" n'a pas pu être gardée : ce changement ne peut pas être "
          "annulé, et l'historique des annulations de cette catégorie a été vidé.", nullptr},

    // 400–439: files brought in: delimited text, Fichier > Importer.
    {400, "Importer dans la catégorie", nullptr},
    {401, "Le fichier %1 ne contient aucune entrée à importer.", nullptr},
    {402, "Importer", nullptr},

    // 440–479: OpenDocument and Tellico files.

    // 480–529: the filter box and the groups panel.
    {480, "%1 entrées sur %2 affichées", nullptr},
    {481, "Filtrer : des mots, colonne:mot, \"une phrase\" (Ctrl+L, Échap efface)", nullptr},
    {482, "Toutes les entrées (%1)", nullptr},
    {483, "(vide)", nullptr},
    {484, "Prêté", nullptr},

    // 530–559: duplicates and the command line.
    {530, "Aucun doublon sur ces colonnes.", nullptr},
    {531, "Groupe %1 : %2 entrées", nullptr},
    {532, "%1 groupes de doublons, %2 entrées cochées", nullptr},
    {533, "Veuillez cocher au moins une colonne à comparer", nullptr},
    {534, "Korvalo, gestionnaire de catalogues pour les collections personnelles.", nullptr},
    {535, "La catégorie à ouvrir ; quand Korvalo est déjà ouvert, elle s'ouvre dans sa fenêtre.", nullptr},
    {536, "Une entrée égale existe déjà : « %1 ». L'ajouter quand même ?", nullptr},
    {537, "Convertit le fichier SOURCE en CIBLE sans ouvrir de fenêtre, au format que nomme l'extension de CIBLE.",
     nullptr},
    {538, "Le séparateur des champs du fichier CSV lu : , ; | ou tab.", nullptr},
    {539, "Le codage du fichier CSV lu : UTF-8, UTF-16 ou Windows-1252.", nullptr},
    {540, "La première ligne du fichier CSV lu est une entrée, non les noms des colonnes.", nullptr},
    {541, "La feuille du classeur lu, par son nom ou son numéro (1 pour la première) ; sans elle, la première "
          "feuille qui contient des cellules.", nullptr},
    {542, "Affiche cette aide.", nullptr},
    {543, "Affiche la version.", nullptr},
    {544, "impossible de lire « %1 » : %2", nullptr},
    {545, "impossible d'écrire « %1 » : %2", nullptr},
    {546, "le fichier n'existe pas", nullptr},
    {547, "ce n'est pas un fichier", nullptr},
    {548, "Korvalo ne sait pas lire les fichiers « .%1 »", nullptr},
    {549, "Korvalo ne sait pas écrire les fichiers « .%1 »", nullptr},
    {550, "--convert demande deux fichiers : SOURCE et CIBLE", nullptr},
    {551, "les options --delimiter, --encoding, --no-header et --sheet ne vont qu'avec --convert", nullptr},
    {552, "Lecture de %1…", nullptr},
    {553, "Écriture de %1 : %2 entrées…", nullptr},
    {554, "la valeur de %1 n'est pas comprise : « %2 »", nullptr},
    {555, "le fichier ne contient aucune colonne", nullptr},
    {556, "option inconnue : %1", nullptr},
    {557, "« %1 --help » décrit les options.", nullptr},

    // 560–599: loans, damaged files, the folder scan.
    {560, "Impossible d'ouvrir %1 : sa table annonce %2 colonnes mais n'en décrit que %3. Le fichier est "
          "endommagé.", nullptr},
    // The lent column's name as users read it; the file always keeps "Prêté".
    {561, "Prêté", nullptr},
    {562, "Ce nom est celui de la colonne des prêts (« Prêté »), que toute catégorie reçoit d'elle-même : "
          "donnez un autre nom à cette colonne.", nullptr},
    {563, "La colonne Prêté ne peut pas être séparée : seuls les prêts l'écrivent.", nullptr},

    // 600–639: printing and exports.
    {600, "N°", nullptr},
    {601, "CSV (séparateur point-virgule) (*.csv)", nullptr},
    {602, "Page %1 sur %2", nullptr},
    {603, "%titre% : le titre ci-dessus — %nb% : le nombre d'entrées — %nomcat% : le nom de la liste", nullptr},
    {604, "%titre% - %nb% %nomcat%", nullptr},
    {620, "Exportation de %1", nullptr},
    {621, "%1 entrée(s) sur %2 écrite(s)", nullptr},
    {622, "Arrêter", nullptr},

    // 640–689: windows, dialogs and files as on every desktop.
    {640, "Cette image (%1) est utilisée par %2 autres entrées, qui n'en auront plus.", nullptr},
    {641, "Tous les fichiers (*)", nullptr},
    {642, "Email :", nullptr},
    {655, "Korvalo ne sait pas lire ce fichier :\r\n%1\r\nIl lit les catégories (.kvl), les classeurs (.xls, .xlsx, "
          ".ods), les collections Tellico (.tc) et les textes en colonnes (.csv, .tsv, .txt).", nullptr},

    // 690–709: the lower layers' words (an export's pictures, loading a plug-in, an archive's notes).
    {690, "Impossible de copier l'image « %1 » dans le dossier « images » : %2", nullptr},
    {691, "Impossible de créer le dossier « images » : %1", nullptr},
    {692, "non enregistré", nullptr},
    {693, "pas un plug-in", nullptr},
    {694, "aucun objet créé", nullptr},
    {695, "impossible d'ouvrir %1", nullptr},
    {696, "ignoré : %1", nullptr},
    {697, "trop grand : %1", nullptr},
    {698, "pas de mot de passe pour : %1", nullptr},
    {699, "décompression : %1", nullptr},
    {700, "erreur : %1", nullptr},

    // 770–779: the command line's help.
    {770, "Utilisation : %1 [options] [fichier | --convert SOURCE CIBLE]", nullptr},
    {771, "Options :", nullptr},
    {772, "Arguments :", nullptr},
    {773, "fichier", nullptr},
    {774, "séparateur", nullptr},
    {775, "codage", nullptr},
    {776, "feuille", nullptr},
    {777, "Formats lus : %1.", nullptr},
    {778, "Formats écrits : %1.", nullptr},

    // 780–789: the singular of the messages that count (MsgNombre), beside their plural. The
    // status bar's and the print's French words stay those of the first version.
    {780, "%1 entrée(s)", nullptr},                                            // of 94
    {781, "Il y a %1 page(s) à imprimer\r\nPoursuivre l'impression?", nullptr}, // of 209
    {782, "%1 entrée sur %2 affichée", nullptr},                               // of 480
    {783, "Cette image (%1) est utilisée par %2 autre entrée, qui n'en aura plus.", nullptr}, // of 640
    {784, "Écriture de %1 : %2 entrée…", nullptr},                             // of 553

    // 790–793: the export's own file types, as the first version named them.
    {790, "Internet files with images", nullptr},
    {791, "Internet files without images(*.htm)", nullptr},
    {792, "text file (*.txt)", nullptr},
    {793, "text file (tabulation)", nullptr},

    // 794–799: the command line's faults.
    {794, "l'option %1 demande une valeur", nullptr},
    {795, "l'option %1 ne prend pas de valeur", nullptr},
};

// Binary search: lower_bound stops at the first entry whose number is not below the one asked for,
// and that entry is returned only when its number matches. For example, 98 lands on entry 98 and
// returns it, 23 lands on 27 and gives nullptr, and 800 runs past the last entry, 795, and gives
// nullptr.
const Entry *find(int number)
{
    // The comparator takes the entry first and the number second, the order lower_bound uses when
    // the searched value is not an Entry.
    const auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), number,
                                     [](const Entry &e, int n) { return e.number < n; });
    // The end is checked before the dereference, so a number above the largest never reads past
    // the array.
    return (it != std::end(kMessages) && it->number == number) ? it : nullptr;
}

} // namespace

namespace MessageTable {

QString defaultText(int number, int variant)
{
    const Entry *e = find(number);
    // A number missing here, such as one of the failure causes, goes to CausesEchec::Francais,
    // whose result is returned as it is, also for a number neither source knows.
    if (!e) return CausesEchec::Francais(number);
    // Variant 1 picks the second text when the entry has one and the first otherwise; every other
    // variant gives the first. For example, (50, 1) gives the "kvl valide" text, (50, 0) gives
    // "kvl correcte", and (1, 1) gives "C'est fait !" because entry 1 has no second.
    return QString::fromUtf8(variant == 1 && e->second ? e->second : e->text);
}

bool contains(int number)
{
    // The table is searched first, and CausesEchec is asked only when it misses. There, a null
    // QString means unknown, so an empty but non-null text still counts as present.
    return find(number) != nullptr || !CausesEchec::Francais(number).isNull();
}

QList<int> numbers()
{
    // Every number of both sources, in ascending order, so a caller can walk all messages.
    QList<int> out;
    // The table's numbers already come in ascending order; the failure causes are appended after
    // them, and the whole list is sorted once.
    for (const Entry &e : kMessages) out.append(e.number);
    // One item is added for each row of CausesEchec::kTextes, whatever their order there.
    for (const CausesEchec::Texte &t : CausesEchec::kTextes) out.append(t.numero);
    // Sorting removes no repeats, so a number present in both sources would appear twice.
    std::sort(out.begin(), out.end());
    // Returned by value; each call builds the list anew.
    return out;
}

} // namespace MessageTable
