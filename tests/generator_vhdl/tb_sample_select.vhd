-- The alternatives that VHDL reads only through the select function keep their meaning:
-- every combination of S and T against the values they stand for.
library ieee;
use ieee.std_logic_1164.all;

entity tb_sample_select is
  generic (table : string := "");
end entity tb_sample_select;

architecture sim of tb_sample_select is
  constant A : std_logic_vector(7 downto 0) := "11110000";
  constant B : std_logic_vector(7 downto 0) := "10101010";
  constant C : std_logic_vector(7 downto 0) := "11001100";
  signal S, T : std_logic := '0';
  signal Y, Z, W : std_logic_vector(7 downto 0);
begin
  dut : entity work.sample_select
    port map (S => S, T => T, A => A, B => B, C => C, Y => Y, Z => Z, W => W);

  process
    variable errors : natural := 0;
    variable wantY, wantZ, wantW : std_logic_vector(7 downto 0);
  begin
    for si in std_logic range '0' to '1' loop
      for ti in std_logic range '0' to '1' loop
        S <= si;
        T <= ti;
        wait for 1 ns;
        if si = '1' then
          wantY := A and C;
          wantW := A;
          if ti = '1' then
            wantZ := A;
          else
            wantZ := B;
          end if;
        else
          wantY := B and C;
          wantZ := C;
          if ti = '1' then
            wantW := B;
          else
            wantW := C;
          end if;
        end if;
        if Y /= wantY or Z /= wantZ or W /= wantW then
          report "FAIL S=" & std_logic'image(si) & " T=" & std_logic'image(ti) & ": Y=" &
            to_string(Y) & " Z=" & to_string(Z) & " W=" & to_string(W) severity error;
          errors := errors + 1;
        end if;
      end loop;
    end loop;
    if errors = 0 then
      report "PASS";
    else
      report "FAIL: " & integer'image(errors) & " errors" severity error;
    end if;
    wait;
  end process;
end architecture sim;
