"""rolldamp.dissipation: the additional damping in the layout Capytaine takes."""

import builtins
import sys

import numpy as np
import pytest

import rolldamp
from conftest import REFERENCE_HULL, without

xarray = pytest.importorskip("xarray")

# The reference hull; the frequencies are the dissipation's own.
SHIP = without(REFERENCE_HULL, "period")
DOFS = ["Surge", "Sway", "Heave", "Roll", "Pitch", "Yaw"]


def test_the_roll_roll_entry_holds_b44_at_each_frequency_and_the_rest_is_zero():
    omega = np.array([0.3, 0.5, 0.6283185307179586, 1.1])
    array = rolldamp.dissipation(omega, **SHIP)
    assert array.dims == ("omega", "radiating_dof", "influenced_dof")
    assert array.shape == (4, 6, 6)
    # The frequencies are the coordinate unchanged, so that the array aligns with a
    # Capytaine dataset computed at them.
    assert array.coords["omega"].values.tobytes() == omega.tobytes()
    assert list(array.coords["radiating_dof"].values) == DOFS
    assert list(array.coords["influenced_dof"].values) == DOFS
    assert array.attrs["units"] == "N m s/rad"

    # At 2 pi / 10 s (the published reference hull at Tw = 10 s, B44HAT 0.00620857) the roll
    # entry is its dimensional damping; by hand: B = 16.6667 m, d = 5.55556 m,
    # V = 0.7 * 100 * B * d = 6481.48 m^3, B44 = 0.00620857 * 1025 * V * B^2 * sqrt(2 g / B)
    # = 1.24312e7 N m s/rad (g = 9.81 m/s^2).
    roll = array.sel(radiating_dof="Roll", influenced_dof="Roll")
    assert float(roll.sel(omega=0.6283185307179586)) == pytest.approx(1.24312e7, rel=1e-5)
    same = rolldamp.dimensional(period=rolldamp._core.TWO_PI / omega, **SHIP)
    assert np.array_equal(roll.values, same)
    others = array.values.copy()
    others[:, 3, 3] = 0.0
    assert not others.any()


def test_the_models_frequency_is_the_given_one():
    omega = np.array([0.2, 0.7, 1.3])
    model = rolldamp.damping(period=rolldamp._core.TWO_PI / omega, **SHIP)
    assert np.all(np.abs(model.omega - omega) <= np.spacing(omega))


def test_it_adds_to_a_capytaine_style_damping_matrix_of_another_dimension_order():
    # Capytaine keeps radiation damping with the dimensions in this order.
    omega = np.array([0.4, 0.8])
    radiation = xarray.DataArray(np.ones((2, 6, 6)), dims=("omega", "influenced_dof",
                                                           "radiating_dof"),
                                 coords={"omega": omega, "influenced_dof": DOFS,
                                         "radiating_dof": DOFS})
    total = radiation + rolldamp.dissipation(omega, **SHIP)
    assert total.shape == (2, 6, 6)
    assert float(total.sel(omega=0.8, influenced_dof="Roll", radiating_dof="Roll")) > 1.0
    assert float(total.sel(omega=0.8, influenced_dof="Heave", radiating_dof="Roll")) == 1.0


def test_a_body_with_its_own_degrees_of_freedom_and_a_single_frequency():
    array = rolldamp.dissipation(0.5, **SHIP, dofs=["Heave", "Roll"])
    assert array.shape == (1, 2, 2)
    assert array.values[0, 1, 1] > 0 and array.values[0, 0, 0] == 0


@pytest.mark.parametrize("arguments, message", [
    (dict(omega=[0.5, 0.0]), "omega must be a finite number greater than 0 (got 0.0 at index (1,))"),
    (dict(omega=np.nan), "omega must be a finite number greater than 0 (got nan)"),
    (dict(omega=[[0.5]]), "omega must be a number or a 1-D array, not of shape (1, 1)"),
    (dict(cb=[0.7, 0.8]),
     "cb must be a number: dissipation is the damping of one ship (use damping() for many)"),
    (dict(dofs=["Heave"]), "roll_dof 'Roll' is not one of the dofs ['Heave']"),
    # 2 pi / 1e-320 overflows: the refusal names omega, not a period never given.
    (dict(omega=[0.5, 1e-320]),
     "omega is too small: the period 2 pi / omega is not a finite number (got 1e-320 at "
     "index (1,))"),
    (dict(dofs="Roll"), "dofs must be a sequence of names, not the string 'Roll'"),
    (dict(dofs=["Roll", "Heave", "Roll"]),
     "dofs must name each degree of freedom once: ['Roll'] repeated"),
    (dict(roll=0.0),
     "roll must be a finite number other than 0: the friction term is undefined at zero "
     "amplitude (got 0.0 at index (0,))"),
])
def test_meaningless_arguments_are_refused_by_name(arguments, message):
    arguments = dict(dict(SHIP, omega=[0.5]), **arguments)
    with pytest.raises(ValueError) as raised:
        rolldamp.dissipation(**arguments)
    assert str(raised.value) == message


def test_without_xarray_the_error_says_what_to_install(monkeypatch):
    monkeypatch.delitem(sys.modules, "xarray")
    real_import = builtins.__import__

    def without_xarray(name, *args, **kwargs):
        if name == "xarray":
            raise ImportError("No module named 'xarray'")
        return real_import(name, *args, **kwargs)

    monkeypatch.setattr(builtins, "__import__", without_xarray)
    with pytest.raises(ImportError) as raised:
        rolldamp.dissipation(0.5, **SHIP)
    assert str(raised.value) == ("rolldamp.dissipation needs xarray: install python3-xarray "
                                 "(Debian) or pip install xarray")
