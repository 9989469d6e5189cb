kettrix_bench(fgutil_bench fgutil kettrix_platform ZLIB::ZLIB)
