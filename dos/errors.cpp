// The error texts of the file services. POSIX errors are first read as the DOS error numbers they
// stand for; each service then has its own text for 2, 3 and 4 and one for every other error.
#include "dos/errors.h"

#include <cerrno>
#include <string>

#include "core/app_state.h"
#include "core/sjis.h"

namespace {

struct ServiceTexts {
  const std::string *file_not_found; // null: the service takes it as any other error
  const std::string *path_not_found;
  const std::string *too_many_files;
  const std::string *other;
};

ServiceTexts texts_of(DosService service) {
  switch (service) {
  case DosService::Open:
    return {&"ファイルが有りません。"_sj, &"パス名が誤りです。"_sj,
            &"同時にオープンするファイル数が限界です。"_sj,
            &"ファイルのオープンに異常が有ります。"_sj};
  case DosService::Create:
    return {nullptr, &"パス名が誤りです。"_sj, &"ディスク上の総ファイル数が限界です。"_sj,
            &"ファイルの生成に異常が有ります。"_sj};
  case DosService::ChangeDirectory:
    return {nullptr, &"パス名が誤りです。"_sj, nullptr,
            &"カレントディレクトリ設定に異常が有ります。"_sj};
  case DosService::Run:
    return {&"ファイルが有りません。"_sj, &"パス名が誤りです。"_sj, nullptr,
            &"プログラム実行に異常が有りました。"_sj};
  }
  return {nullptr, nullptr, nullptr, &"ファイルのオープンに異常が有ります。"_sj};
}

} // namespace

int dos_error_number(int posix_errno, DosService service) {
  switch (posix_errno) {
  case ENOENT:
    // A name that is missing on create or change of directory is a missing directory.
    return service == DosService::Open || service == DosService::Run ? DOS_FILE_NOT_FOUND
                                                                     : DOS_PATH_NOT_FOUND;
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP: return DOS_PATH_NOT_FOUND;
  case EMFILE:
  case ENFILE: return DOS_TOO_MANY_FILES;
  case ENOSPC:
  case EDQUOT: return service == DosService::Create ? DOS_TOO_MANY_FILES : DOS_ACCESS_DENIED;
  default: return DOS_ACCESS_DENIED;
  }
}

void set_service_error(DosService service, int dos_error) {
  ServiceTexts texts = texts_of(service);
  const std::string *text = texts.other;
  if (dos_error == DOS_FILE_NOT_FOUND && texts.file_not_found) text = texts.file_not_found;
  if (dos_error == DOS_PATH_NOT_FOUND && texts.path_not_found) text = texts.path_not_found;
  if (dos_error == DOS_TOO_MANY_FILES && texts.too_many_files) text = texts.too_many_files;
  error_text.set(*text);
}
