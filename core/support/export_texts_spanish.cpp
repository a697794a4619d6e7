// The Spanish texts of the export and backup screen and of the portable-copy
// sheets.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

// The restore message has no nouns of its own beside {transactions} and {accounts}, so both values
// must arrive as finished Spanish phrases: "2 cuentas", the form the accounts plural row gives for
// 2, fits after "en", while a bare 2 would not say what is counted. The question about replacing
// everything has two explanations, one that mentions receipt photos and one that doesn't, and a
// change to what is kept aside concerns both. The text that quotes «Copia para otro dispositivo»
// must follow the row with that title. "Hecha" is feminine because it describes "la copia". The
// minimum of 10 characters is fixed text in both languages.
constexpr Translation kSpanishExportTexts[] = {
    {"Export", "Exportar"},
    {"Backup", "Copia de seguridad"},
    {"Save a backup copy", "Guardar una copia de seguridad"},
    {"This backup stays encrypted and only opens on this device. It cannot be restored on "
     "another one.",
     "Esta copia sigue cifrada y solo se abre en este dispositivo. No se puede restaurar "
     "en otro."},
    {"Your data is not encrypted on this device, so anyone who opens this backup can read "
     "it.",
     "Tus datos no están cifrados en este dispositivo, así que cualquiera que abra esta "
     "copia puede leerla."},
    {"Automatic backups", "Copias automáticas"},
    {"Restore", "Restaurar"},
    {"Copies Tallyfern makes on its own, kept on this device, with your receipt photos. "
     "Restoring one replaces all your data, like any other backup.",
     "Copias que Tallyfern hace por su cuenta, guardadas en este dispositivo, con las "
     "fotos de tus tickets. Restaurar una sustituye todos tus datos, como cualquier otra "
     "copia."},
    {"Restore from a backup", "Restaurar desde una copia"},
    {"Restoring replaces everything in Tallyfern with the backup. Tallyfern keeps a copy "
     "of what you have now so you can go back. Backups only open on the device that made "
     "them.",
     "Restaurar sustituye todo lo que hay en Tallyfern por la copia. Tallyfern guarda una "
     "copia de lo que tienes ahora para que puedas volver atrás. Las copias solo se abren "
     "en el dispositivo que las hizo."},
    {"Export to a readable file", "Exportar a un archivo legible"},
    {"Export as CSV (opens in a spreadsheet)",
     "Exportar como CSV (se abre en una hoja de cálculo)"},
    {"Export all data (JSON)", "Exportar todos los datos (JSON)"},
    {"Receipt items (CSV)", "Artículos de tickets (CSV)"},
    {"Include receipt items", "Incluir artículos de tickets"},
    {"Receipt items show what you bought, including food and medicine. Leave them out for "
     "a smaller, more private file. Receipt photos are never exported.",
     "Los artículos de los tickets muestran lo que compraste, también comida y medicinas. "
     "Déjalos fuera para un archivo más pequeño y más privado. Las fotos de los tickets "
     "nunca se exportan."},
    {"This file is not encrypted: anyone who opens it can read it. Keep it where you "
     "would keep a bank statement.",
     "Este archivo no está cifrado: cualquiera que lo abra puede leerlo. Guárdalo donde "
     "guardarías un extracto del banco."},
    {"Saved to {place}.", "Guardado en {place}."},
    {"That file could not be saved.", "No se ha podido guardar ese archivo."},
    {"Replace everything with this backup?", "¿Sustituir todo por esta copia?"},
    {"Everything currently in the app will be replaced by the backup, receipt photos "
     "included. Your current data and photos are kept aside.",
     "Todo lo que hay ahora en la app se sustituirá por la copia, también las fotos de "
     "los tickets. Tus datos y fotos actuales se guardan aparte."},
    {"Everything currently in the app will be replaced by the backup. Your current data "
     "is kept aside.",
     "Todo lo que hay ahora en la app se sustituirá por la copia. Tus datos actuales se "
     "guardan aparte."},
    {"Replace", "Sustituir"},
    {"{count, plural, one {# account} other {# accounts}}",
     "{count, plural, one {# cuenta} other {# cuentas}}"},
    {"Backup restored: {transactions} in {accounts}.",
     "Copia restaurada: {transactions} en {accounts}."},
    {"The export could not be created. Try again.",
     "No se ha podido crear la exportación. Inténtalo de nuevo."},
    {"No receipt has been itemized yet, so there is nothing to export.",
     "Todavía no se ha desglosado ningún ticket, así que no hay nada que exportar."},
    {"Copy for another device", "Copia para otro dispositivo"},
    {"A copy of all your data and your receipt photos, sealed with a passphrase you "
     "choose. Open it on another device with Tallyfern to carry everything there.",
     "Una copia de todos tus datos y de las fotos de tus tickets, sellada con una frase "
     "de contraseña que eliges tú. Ábrela en otro dispositivo con Tallyfern para llevarlo "
     "todo allí."},
    {"Passphrase", "Frase de contraseña"},
    {"Passphrase again", "Repite la frase de contraseña"},
    {"Suggest one", "Sugerir una"},
    {"At least 10 characters. It is not kept anywhere: without it, nobody can open the "
     "copy, you included. Whoever has the file and the passphrase can read your finances.",
     "Al menos 10 caracteres. No se guarda en ningún sitio: sin ella nadie puede abrir la "
     "copia, tampoco tú. Quien tenga el archivo y la frase puede leer tus finanzas."},
    {"Write it down now. It is not kept anywhere, and without it the copy does not open, "
     "for you or for anyone.",
     "Apúntala ahora. No se guarda en ningún sitio y sin ella la copia no se abre, ni "
     "para ti ni para nadie."},
    {"Make the copy", "Hacer la copia"},
    {"Making the copy", "Haciendo la copia"},
    {"Opening the copy", "Abriendo la copia"},
    {"Restoring the copy", "Restaurando la copia"},
    {"Checking the copy and putting it in place of your data. Keep Tallyfern open.",
     "Comprobando la copia y poniéndola en lugar de tus datos. Mantén Tallyfern abierto."},
    {"Save to a file", "Guardar en un archivo"},
    {"Keep it somewhere that is not this device: another phone, a computer, a drive.",
     "Guárdala en un sitio que no sea este dispositivo: otro teléfono, un ordenador, un "
     "disco."},
    {"The file you made with “Copy for another device”, and the passphrase you chose for "
     "it.",
     "El archivo que hiciste con «Copia para otro dispositivo» y la frase de contraseña "
     "que elegiste para él."},
    {"Choose the copy", "Elegir la copia"},
    {"File: {name}", "Archivo: {name}"},
    {"In this copy", "En esta copia"},
    {"Receipt photos", "Fotos de tickets"},
    {"Made", "Hecha"},
    {"Replace my data", "Sustituir mis datos"},
    {"Replace your data with this copy?", "¿Sustituir tus datos por esta copia?"},
    {"The accounts, transactions and receipt photos on this device are set aside and the "
     "copy’s take their place. Nothing is merged: what you added here since the copy was "
     "made is not in it.",
     "Las cuentas, los movimientos y las fotos de los tickets de este dispositivo se guardan "
     "aparte y los de la copia ocupan su lugar. No se combina nada: lo que añadiste aquí desde "
     "que se hizo la copia no está en ella."},
    {"Tallyfern copy", "Copia de Tallyfern"},
    {"What this device holds now is set aside and replaced by the copy. Nothing is merged.",
     "Lo que hay ahora en este dispositivo se guarda aparte y se sustituye por la copia. "
     "No se mezcla nada."},
};

}  // namespace

// Gives access to the rows without building anything: each call makes a new small span over the
// same array, so repeated calls see identical data, and calls from several threads need no lock
// because nothing is written.
std::span<const Translation> spanishExportTexts() { return kSpanishExportTexts; }

}  // namespace coffer::detail
