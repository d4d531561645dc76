"""korpack.dask: many files as one dask.dataframe, with divisions from each file's ends, read on
a cluster of worker processes."""

import doctest
import os

import numpy as np
import pandas as pd
import pandas.testing
import pytest

import korpack

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")
import korpack.dask  # noqa: E402  (after the skip where Dask is missing)

READERS = {"asc": (korpack.dask.read_asc, korpack.read_asc, korpack.write_asc),
           "fxh": (korpack.dask.read_fxh, korpack.read_fxh, korpack.write_fxh)}
START = np.datetime64("2009-08-18T00:00:00", "s")


def history(first_second, count, step=9, seed=0):
    """`count` records from START + first_second on, `step` seconds apart."""
    moments = START + np.timedelta64(first_second, "s") + np.arange(count) * np.timedelta64(
        step, "s")
    date, seconds = korpack.from_datetime64(moments)
    records = np.empty(count, dtype=korpack.RECORD_DTYPE)
    records["Date"], records["Seconds"] = date, seconds
    values = np.random.default_rng(seed).integers(-2**31, 2**31, size=(2, count), dtype=np.int64)
    records["Value1"], records["Value2"] = values.astype(np.int32)
    return records


def write_files(directory, kind, starts, count=10):
    """One file of `count` records for each start (in seconds), named in that order."""
    write = READERS[kind][2]
    paths = []
    for number, start in enumerate(starts):
        path = str(directory / f"h{number:05}.{kind}")
        write(path, history(start, count, seed=number))
        paths.append(path)
    return paths


@pytest.fixture(scope="module")
def client():
    """Two worker processes of one thread each, on the loopback interface only."""
    with distributed.LocalCluster(host="127.0.0.1", n_workers=2, processes=True,
                                  threads_per_worker=1, dashboard_address=None) as cluster, \
            distributed.Client(cluster, set_as_default=False) as connected:
        yield connected


@pytest.fixture(scope="module")
def many_files(tmp_path_factory):
    """2,000 small files of each kind, one after another in time: 10 records 9 s apart, every
    90 s, so that every minute of their 50 hours holds records."""
    directory = tmp_path_factory.mktemp("many")
    return {kind: write_files(directory, kind, range(0, 2000 * 90, 90)) for kind in READERS}


def one_process_frame(kind, paths):
    read = READERS[kind][1]
    return korpack.to_frame({path: read(path) for path in paths})


@pytest.mark.parametrize("kind", READERS)
def test_a_global_resample_on_the_cluster_equals_pandas_in_one_process(client, many_files, kind):
    assert len(client.scheduler_info()["workers"]) == 2
    pattern = os.path.join(os.path.dirname(many_files[kind][0]), f"*.{kind}")
    frame = READERS[kind][0](pattern, files_per_partition=50)
    assert frame.npartitions == 40 and frame.known_divisions
    got = frame["Value1"].resample("1min").ohlc().compute(scheduler=client)
    expected = one_process_frame(kind, many_files[kind])["Value1"].resample("1min").ohlc()
    assert len(expected) == 3000
    pandas.testing.assert_frame_equal(got, expected)
    # Spread over both workers.
    pids = frame.map_partitions(lambda part: pd.Series([os.getpid()])).compute(scheduler=client)
    assert len(set(pids)) == 2


@pytest.mark.parametrize("damage", ["bad line", "removed", "out of order"])
def test_a_failure_on_the_cluster_names_its_file(client, tmp_path, damage):
    paths = write_files(tmp_path, "asc", [0, 1000, 2000, 3000])
    frame = korpack.dask.read_asc(paths, files_per_partition=2)
    assert frame.known_divisions
    bad = paths[2]
    if damage == "bad line":
        with open(bad, "rb") as file:
            lines = file.read().split(b"\r\n")
        fields = lines[4].split(b" ")
        lines[4] = b" ".join(fields[:2] + [b"1.5"] + fields[3:])
        with open(bad, "wb") as file:
            file.write(b"\r\n".join(lines))
        raised_kind = korpack.ConvertError
    elif damage == "removed":
        os.remove(bad)
        raised_kind = OSError
    else:
        # A record in the middle from beyond the file's last line.
        records = korpack.read_asc(bad)
        records[5] = history(2999, 1)[0]
        korpack.write_asc(bad, records)
        raised_kind = ValueError
    with pytest.raises(raised_kind) as raised:
        frame.compute(scheduler=client)
    assert raised.value.filename == bad
    if damage == "bad line":
        assert (raised.value.line, raised.value.field) == (5, "Value1")


@pytest.mark.parametrize("kind", READERS)
def test_the_frame_is_to_frame_of_the_files(tmp_path, kind):
    paths = write_files(tmp_path, kind, [0, 500, 1000, 1500, 2000], count=7)
    # Paths as given, any kind of path.
    paths = [paths[0], *map(os.path.relpath, paths[1:3]), *map(type(tmp_path), paths[3:])]
    frame = READERS[kind][0](paths, files_per_partition=2)
    expected = one_process_frame(kind, list(map(str, paths)))
    got = frame.compute(scheduler="sync")
    pandas.testing.assert_frame_equal(got, expected)
    assert (frame.dtypes == expected.dtypes).all()
    assert frame.npartitions == 3
    pandas.testing.assert_frame_equal(frame.partitions[1].compute(scheduler="sync"),
                                      expected.iloc[14:28])


# The partition reader with the room it is told to take ahead: none, the files' sizes, and
# less than a tenth of them; the columns grow past it (files of 5,000 records: several steps).
@pytest.mark.parametrize("kind", READERS)
@pytest.mark.parametrize("expected", ["none", "sizes", "too little"])
def test_a_partition_reads_its_files_into_columns_as_the_readers_do(tmp_path, kind, expected):
    paths = write_files(tmp_path, kind, [0, 50000, 100000], count=5000)
    paths.insert(1, str(tmp_path / f"empty.{kind}"))
    open(paths[1], "wb").close()
    size = sum(os.path.getsize(path) for path in paths)
    expected_bytes = {"none": 0, "sizes": size, "too little": size // 10}[expected]
    moments, values, counts = korpack._korpack._read_columns(kind, paths, expected_bytes)
    records = [READERS[kind][1](path) for path in paths]
    assert counts == [5000, 0, 5000, 5000]
    joined = np.concatenate(records)
    np.testing.assert_array_equal(moments, korpack.to_datetime64(joined))
    assert values.dtype == np.int32 and values.shape == (15000, 2)
    np.testing.assert_array_equal(values[:, 0], joined["Value1"])
    np.testing.assert_array_equal(values[:, 1], joined["Value2"])


@pytest.mark.parametrize("damage, raised_kind, message", [
    ("no such file", OSError, "File not found"),
    ("a record on no day", korpack.ConvertError, "record 3: Date 20090231 is not a day"),
    ("a text line that does not convert", korpack.ConvertError, "'x' is not a valid integer"),
])
def test_a_partition_names_the_file_that_fails(tmp_path, damage, raised_kind, message):
    kind = "asc" if damage.startswith("a text") else "fxh"
    paths = write_files(tmp_path, kind, [0, 1000, 2000])
    bad = paths[1]
    if damage == "no such file":
        os.remove(bad)
    elif kind == "fxh":
        records = korpack.read_fxh(bad)
        records["Date"][3] = 20090231
        korpack.write_fxh(bad, records)
    else:
        with open(bad, "ab") as file:
            file.write(b"18/08/2009 14:05:09 x 1\r\n")
    with pytest.raises(raised_kind) as raised:
        korpack._korpack._read_columns(kind, paths)
    assert raised.value.filename == bad
    assert message in str(raised.value)
    with pytest.raises(ValueError, match='kind must be "asc" or "fxh", not "csv"'):
        korpack._korpack._read_columns("csv", paths)


def moment(second):
    return pd.Timestamp(START + np.timedelta64(second, "s"))


# Files of 10 records 9 s apart (81 s from first to last), by first second; None for one that
# runs backwards inside; two files to a partition.
@pytest.mark.parametrize("starts, divisions", [
    ([0, 100, 200, 300, 400], [0, 200, 400, 481]),
    ([0, 81, 200, 300], [0, 200, 381]),       # files of one partition may touch
    ([0], [0, 81]),
    ([0, 100, 181, 300], None),               # partitions may not: 181 would be in two
    ([0, 50, 200, 300], None),                # overlapping files
    ([300, 200, 100, 0], None),               # files backwards
    ([0, 100, 200, "backwards"], None),       # a file backwards inside
])
@pytest.mark.parametrize("kind", READERS)
def test_divisions_come_from_the_ends_of_files_in_time_order(tmp_path, kind, starts, divisions):
    paths = write_files(tmp_path, kind, [0 if start == "backwards" else start for start in starts])
    if "backwards" in starts:
        write = READERS[kind][2]
        write(paths[-1], history(1000, 10)[::-1])
    frame = READERS[kind][0](paths, files_per_partition=2)
    if divisions is None:
        assert not frame.known_divisions
    else:
        assert frame.divisions == tuple(moment(second) for second in divisions)
    expected = one_process_frame(kind, paths)
    pandas.testing.assert_frame_equal(frame.compute(scheduler="sync"), expected)


LINE = b"18/08/2009 14:05:09 8712 8715\r\n"


@pytest.mark.parametrize("text, first, last", [
    (LINE, "14:05:09", "14:05:09"),
    (b"18/08/2009 14:05:09 1 2\n18/08/2009 14:05:10 1 2", "14:05:09", "14:05:10"),
    (b"18/08/2009 14:05:09 1 2\r\n18/08/2009 14:05:10 1 2\r\n\x1a18/08/2009 14:05:11 1 2\r\n",
     "14:05:09", "14:05:10"),
    (b"18/08/2009 14:05:0\r9 1 2\r\n" + LINE * 300 + b"18/08/2009 14:06:00 $1F 0x1F",
     "14:05:09", "14:06:00"),
    (b"18/08/2009 14:05:09 1 2\r\n" + b"18/08/2009 14:05:30 1 2\r\n" * 5000 +
     b"18/08/2009 14:06:00 1 2\r\n", "14:05:09", "14:06:00"),
])
def test_the_ends_of_a_text_are_its_first_and_last_records(tmp_path, text, first, last):
    (tmp_path / "a.asc").write_bytes(text)
    (tmp_path / "b.asc").write_bytes(b"19/08/2009 00:00:00 1 2\r\n")
    frame = korpack.dask.read_asc([tmp_path / "a.asc", tmp_path / "b.asc"], files_per_partition=1)
    assert frame.divisions == (pd.Timestamp(f"2009-08-18 {first}"),
                               pd.Timestamp("2009-08-19"), pd.Timestamp("2009-08-19"))
    records = frame.compute(scheduler="sync")
    assert records.index[len(korpack.read_asc(text)) - 1] == pd.Timestamp(f"2009-08-18 {last}")


@pytest.mark.parametrize("text", [
    b"",                                          # no record
    b"18/08/2009 14:05:09 8712 8715 1\r\n",       # a first line that does not convert
    LINE + b"18/08/2009 14:05:10 1",              # nor a last one
])
def test_a_text_without_convertible_ends_gives_unknown_divisions(tmp_path, text):
    (tmp_path / "a.asc").write_bytes(text)
    (tmp_path / "b.asc").write_bytes(LINE)
    frame = korpack.dask.read_asc(str(tmp_path / "*.asc"))
    assert not frame.known_divisions
    if text:
        with pytest.raises(korpack.ConvertError) as raised:
            frame.compute(scheduler="sync")
        assert raised.value.filename == str(tmp_path / "a.asc")
    else:
        assert len(frame.compute(scheduler="sync")) == 1


@pytest.mark.parametrize("sources, files_per_partition, error", [
    ([], 1, ValueError),
    ("*.nothing", 1, FileNotFoundError),
    (["missing.fxh"], 1, FileNotFoundError),
    (["a.fxh", "a.fxh"], 1, ValueError),
    ([b"a.fxh"], 1, TypeError),
    (b"*.fxh", 1, TypeError),
    (["a.fxh"], 0, ValueError),
    (["a.fxh"], True, TypeError),
    (["a.fxh"], "2", TypeError),
])
def test_sources_and_partitions_are_checked(tmp_path, monkeypatch, sources, files_per_partition,
                                            error):
    monkeypatch.chdir(tmp_path)
    korpack.write_fxh("a.fxh", history(0, 3))
    with pytest.raises(error):
        korpack.dask.read_fxh(sources, files_per_partition=files_per_partition)


@pytest.mark.parametrize("function", [korpack.dask.read_asc, korpack.dask.read_fxh])
def test_the_example_runs_as_written(tmp_path, monkeypatch, function):
    monkeypatch.chdir(tmp_path)
    tests = doctest.DocTestFinder(recurse=False).find(function, function.__name__,
                                                      globs={"korpack": korpack})
    assert tests and tests[0].examples
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
