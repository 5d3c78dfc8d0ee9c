// A data source over a table of an SQLite file: the SQLite library's part of Form.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/sqlite_table.hpp"

namespace tarvex::formhost {

DataSource& Form::OpenTable(std::string name, const std::string& file, std::string_view table,
                            FileNaming naming) {
  auto opened = std::make_unique<SqliteTable>(file, table, naming);
  DataSource& source = AddDataSource(std::move(name));
  source.table_ = std::move(opened);
  try {
    source.First();
  } catch (const HostRuntimeError& e) {
    // A value a control cannot load is kept in LoadError(); a field the table lacks is the
    // program's mistake, and opening is whole.
    if (e.number() != kErrDataFieldNotFound && source.LoadError()) return source;
    host_->dataSources_.erase(source.handle());
    std::erase_if(dataSources_, [&source](const auto& s) { return s.get() == &source; });
    throw;
  } catch (...) {
    host_->dataSources_.erase(source.handle());
    std::erase_if(dataSources_, [&source](const auto& s) { return s.get() == &source; });
    throw;
  }
  return source;
}

}  // namespace tarvex::formhost
