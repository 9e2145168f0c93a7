#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/saved_record.h"
#include "engine/services/date_time.h"

// Writes saved records as the compact JSON text of the save format: keys in field order, every
// field written, no white space. Numbers are written so that they read back exactly with the
// fewest digits the format allows (double: 15, else 17 significant digits; float: 7, else 9),
// in general notation with ".0" added to whole values; date-times as
// yyyy-MM-ddTHH:mm:ss[.fffffff][Z|+hh:mm] by their kind.
class SaveJsonWriter {
  public:
    template <SavedRecord Record>
    static std::string Write(const Record& record) {
        SaveJsonWriter writer;
        writer.out_.reserve(4096);
        writer.WriteValue(record);
        return std::move(writer.out_);
    }

    // The texts of single values, as they appear in the stored JSON.
    static std::string FormatDouble(double value);
    static std::string FormatFloat(float value);
    static std::string FormatString(std::string_view value);
    static std::string FormatDateTime(const engine::DateTime& value);

    // One field of the record being written (called by the records' Fields lists).
    template <class T>
    void operator()(const char* key, const T& value) {
        Separator();
        out_ += '"';
        out_ += key;
        out_ += "\":";
        WriteValue(value);
    }

  private:
    SaveJsonWriter() = default;

    void Separator() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    void Open(char bracket) {
        out_ += bracket;
        first_ = true;
    }
    void Close(char bracket) {
        out_ += bracket;
        first_ = false;
    }

    void WriteValue(int value);
    void WriteValue(bool value);
    void WriteValue(double value);
    void WriteValue(float value);
    void WriteValue(const std::string& value);
    void WriteValue(const engine::DateTime& value);
    void WriteValue(const std::vector<bool>& list);

    template <class E>
    requires std::is_enum_v<E>
    void WriteValue(E value) { WriteValue(static_cast<int>(value)); }

    template <class T>
    void WriteValue(const std::vector<T>& list) {
        Open('[');
        for (const T& element : list) {
            Separator();
            WriteValue(element);
        }
        Close(']');
    }

    template <class T>
    void WriteValue(const std::optional<std::vector<T>>& list) {
        if (list) {
            WriteValue(*list);
        } else {
            out_ += "null";
        }
    }

    template <SavedRecord Record>
    void WriteValue(const Record& record) {
        Open('{');
        // Fields() only reads through this visitor; it is not const because the reader walks
        // the same list to fill the record.
        const_cast<Record&>(record).Fields(*this);
        Close('}');
    }

    static void AppendDouble(std::string& out, double value);
    static void AppendFloat(std::string& out, float value);
    static void AppendString(std::string& out, std::string_view value);

    std::string out_;
    bool first_ = true;
};
