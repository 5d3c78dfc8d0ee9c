// A data source over a table of an SQLite file: the SQLite library's part of Form.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formhost/form_host.hpp"
#include "formhost/sqlite_table.hpp"

namespace tarvex::formhost {

DataSource& Form::OpenTable(std::string name, const std::string& file, std::string_view table) {
  auto opened = std::make_unique<SqliteTable>(file, table);
  DataSource& source = AddDataSource(std::move(name));
  source.table_ = std::move(opened);
  try {
    source.First();
  } catch (...) {
    // Opening is whole: a record the bound controls refused leaves no data source behind.
    host_->dataSources_.erase(source.handle());
    std::erase_if(dataSources_, [&source](const auto& s) { return s.get() == &source; });
    throw;
  }
  return source;
}

}  // namespace tarvex::formhost
