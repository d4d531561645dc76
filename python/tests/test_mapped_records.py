"""Records that come from the memory of the very file being written, and strided arrays
longer than one piece: what write_fxh, write_asc and to_datetime64 make of them."""

import os

import numpy as np
import pytest

import korpack

COUNT = 5000


def records(count):
    data = np.zeros(count, dtype=korpack.RECORD_DTYPE)
    data["Date"] = 20090818
    data["Seconds"] = np.arange(count) % 86400
    data["Value1"] = np.arange(count)
    data["Value2"] = -np.arange(count)
    return data


@pytest.fixture
def mapped_file(workdir):
    path = workdir / "a.fxh"
    records(COUNT).tofile(path)
    return path


def views_of(path, how):
    """The map of `path` as the caller passes it: whole, a slice, a strided view, read-only,
    a plain ndarray whose base is the map."""
    if how == "read-only":
        return np.memmap(path, korpack.RECORD_DTYPE, mode="r")
    mapped = np.memmap(path, korpack.RECORD_DTYPE, mode="r+")
    return {"whole": mapped, "slice": mapped[100:200], "strided": mapped[::-7],
            "ndarray": np.asarray(mapped)[10:]}[how]


@pytest.mark.parametrize("write", ["write_fxh", "write_asc"])
@pytest.mark.parametrize("how", ["whole", "slice", "strided", "read-only", "ndarray"])
@pytest.mark.parametrize("name", ["same", "hard link"])
def test_a_write_onto_the_file_its_records_map_is_refused_untouched(mapped_file, write, how,
                                                                    name):
    before = mapped_file.read_bytes()
    target = mapped_file
    if name == "hard link":
        target = mapped_file.with_name("link.fxh")
        os.link(mapped_file, target)
    view = views_of(mapped_file, how)
    with pytest.raises(OSError) as raised:
        getattr(korpack, write)(target, view)
    assert raised.value.errno == 32 and raised.value.filename == target
    assert mapped_file.read_bytes() == before
    del view


def test_a_map_of_another_file_is_written_as_its_records(workdir, mapped_file):
    view = views_of(mapped_file, "read-only")
    korpack.write_fxh(workdir / "copy.fxh", view)
    assert (workdir / "copy.fxh").read_bytes() == mapped_file.read_bytes()
    korpack.write_asc(workdir / "copy.asc", view[::3])
    assert korpack.read_asc(workdir / "copy.asc").tobytes() == view[::3].tobytes()


# Longer than one piece of 4,096 records in every view, so that every piece after the first
# must start at its own place of the caller's array; each result is held against what numpy
# makes of the same records, not against another path of the module.
@pytest.mark.parametrize("step", [3, -3, 2])
def test_a_strided_array_longer_than_a_piece_is_taken_from_every_piece(workdir, step):
    view = records(20000)[::step]
    copy = np.ascontiguousarray(view)
    korpack.write_fxh(workdir / "strided.fxh", view)
    assert (workdir / "strided.fxh").read_bytes() == copy.tobytes()
    korpack.write_asc(workdir / "strided.asc", view)
    assert korpack.read_asc(workdir / "strided.asc").tobytes() == copy.tobytes()
    moments = (np.datetime64("2009-08-18T00:00:00", "s")
               + copy["Seconds"].astype("timedelta64[s]"))
    assert (korpack.to_datetime64(view) == moments).all()
