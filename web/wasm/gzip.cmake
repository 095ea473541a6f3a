# cmake -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: FILE compressed with gzip.
file(ARCHIVE_CREATE OUTPUT "${OUT}" PATHS "${IN}" FORMAT raw COMPRESSION GZip
     COMPRESSION_LEVEL 9)
