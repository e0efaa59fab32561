/*
 * Turns a file failure kind into a literal text, which no caller frees, and a column that roughly
 * centres it: 13 characters from column 33 end at 45.
 */
#include "screens/file_error_messages.h"

FileErrorMessage messageFor(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::invalidFileName:
        case FileErrorKind::badFileNameOrNumber: return {" Nome di file non valido  ", 27};
        case FileErrorKind::driveNotReady: return {" Disco non pronto ", 31};
        case FileErrorKind::diskFull: return {" Disco pieno ", 33};
        case FileErrorKind::pathFileAccessError: return {" Errore di accesso al percorso di ricerca del file ", 14};
        case FileErrorKind::fileNotFound: return {" File non trovato ", 31};
        case FileErrorKind::pathNotFound: return {" Percorso di ricerca non trovato ", 23};
        case FileErrorKind::other: break;
    }
    // Column 0 is off the screen, as columns count from 1, so callers must test the text before
    // writing.
    return {nullptr, 0};
}
